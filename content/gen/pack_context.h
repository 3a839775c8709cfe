// What the pack's writing steps share: the sources, the catalogue being written, the painter, the
// authored levels and the level catalogue ("AssetList") as it grows. Each step returns an error text,
// empty when it wrote its part.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/gen/level_source.h"
#include "content/gen/pack_catalogue.h"
#include "content/gen/picture_painter.h"

namespace qylvane::content {

// One chart slot of a written level, for the levels that reuse it.
struct WrittenChart {
  std::string key;
  std::string level;
  double difficulty = 0;
};

struct PackContext {
  std::filesystem::path sources;
  nlohmann::json pack;
  PackCatalogue& out;
  const PicturePainter& painter;
  std::vector<LevelSource> levels;  // authored, in pack.json order
  std::map<std::string, std::vector<WrittenChart>> chartsOf;
  nlohmann::ordered_json list = nlohmann::ordered_json::object();

  const LevelSource* Authored(const std::string& id) const;
};

std::optional<std::string> ReadText(const std::filesystem::path& path);
nlohmann::ordered_json FloatColor(const Rgba& c);
// [r, g, b] or [r, g, b, a], bytes.
Rgba ByteColor(const nlohmann::json& j);
// A colour of full saturation-scaled `s` and value `v` at hue `h` (0..1, wrapping).
Rgba HueColor(double h, double s, double v);
std::string AsText(const std::vector<unsigned char>& bytes);

// Paints and lists one picture; the error names the file.
std::string AddPicture(PackContext& context, const std::string& key, const std::string& file, Surface picture,
                       const std::string& group = "");
// The picture spec authored as {"title", "subtitle", "top", "bottom", "accent", "seed"}.
PictureSpec ReadPictureSpec(const nlohmann::json& j, int width, int height);

}  // namespace qylvane::content
