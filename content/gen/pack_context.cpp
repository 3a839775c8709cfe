/*
 * Helpers shared by the steps that write the pack: finding an authored level, reading a whole
 * file, turning JSON or hue colours into 0..255 channels and those into 0..1 floats, and saving a
 * picture. An unknown level, unreadable file or unsaved picture shows in the return value, while a
 * missing field or wrong JSON type leaves as an nlohmann exception for the caller to catch.
 */
#include "content/gen/pack_context.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "content/gen/chart_builder.h"

namespace qylvane::content {

// The result points into `levels`, so it holds only until that vector changes; an unknown id gives
// null.
const LevelSource* PackContext::Authored(const std::string& id) const {
  const auto it = std::find_if(levels.begin(), levels.end(), [&](const LevelSource& l) { return l.id == id; });
  return it == levels.end() ? nullptr : &*it;
}

std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

nlohmann::ordered_json FloatColor(const Rgba& c) {
  return {
      {"r", Stored(c.r / 255.0)}, {"g", Stored(c.g / 255.0)}, {"b", Stored(c.b / 255.0)}, {"a", Stored(c.a / 255.0)}};
}

Rgba ByteColor(const nlohmann::json& j) {
  return {j.at(0).get<int>(), j.at(1).get<int>(), j.at(2).get<int>(), j.size() > 3 ? j.at(3).get<int>() : 255};
}

Rgba HueColor(double h, double s, double v) {
  // Whole turns drop out: hue -0.25 becomes 0.75, then 4.5, giving sector 4 with f 0.5. The later
  // % 6 covers a tiny negative hue that rounds up to a full turn.
  h = (h - std::floor(h)) * 6;
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r = v, g = t, b = p;
  // Sector 0 keeps the starting values (v, t, p).
  switch (sector) {
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: break;
  }
  auto byte = [](double x) { return static_cast<int>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
  return {byte(r), byte(g), byte(b), 255};
}

std::string AsText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string AddPicture(PackContext& context, const std::string& key, const std::string& file, Surface picture,
                       const std::string& group) {
  // The PNG must be on disk before AddWritten, which reads it back for its size and hash.
  if (!PicturePainter::SavePng(picture.get(), context.out.PathOf(file).string()) ||
      !context.out.AddWritten(key, "sprite", file, group)) {
    return "cannot write " + file;
  }
  return {};
}

PictureSpec ReadPictureSpec(const nlohmann::json& j, int width, int height) {
  PictureSpec spec;
  spec.width = width;
  spec.height = height;
  spec.top = ByteColor(j.at("top"));
  spec.bottom = ByteColor(j.at("bottom"));
  spec.accent = ByteColor(j.at("accent"));
  spec.seed = j.value("seed", 1u);
  spec.title = j.value("title", std::string());
  spec.subtitle = j.value("subtitle", std::string());
  return spec;
}

}  // namespace qylvane::content
