#include "content/gen/pack_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/gen/audio_encoder.h"
#include "content/gen/chart_builder.h"
#include "content/gen/intro_clip.h"
#include "content/gen/level_source.h"
#include "content/gen/picture_painter.h"
#include "content/gen/song_synth.h"
#include "content/gen/video_encoder.h"

namespace qylvane::content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

uint32_t Fnv1a(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

ordered_json FloatColor(const Rgba& c) {
  return {
      {"r", Stored(c.r / 255.0)}, {"g", Stored(c.g / 255.0)}, {"b", Stored(c.b / 255.0)}, {"a", Stored(c.a / 255.0)}};
}

Rgba ByteColor(const json& j) {
  return {j.at(0).get<int>(), j.at(1).get<int>(), j.at(2).get<int>(), j.size() > 3 ? j.at(3).get<int>() : 255};
}

// Collects the written files and their catalogue entries.
class Pack {
 public:
  Pack(fs::path root, std::string group) : root_(std::move(root)), group_(std::move(group)) {}

  bool Add(const std::string& key, const std::string& type, const std::string& file, const std::string& bytes) {
    const fs::path path = root_ / file;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec || !WriteBytes(path, bytes)) return false;
    return Listed(key, type, file, bytes.size());
  }

  // For files written by a library (the PNGs): listed with the size found on disk.
  bool AddWritten(const std::string& key, const std::string& type, const std::string& file) {
    std::error_code ec;
    const auto size = fs::file_size(root_ / file, ec);
    return !ec && Listed(key, type, file, size);
  }

  fs::path PathOf(const std::string& file) const {
    const fs::path path = root_ / file;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return path;
  }

  std::string Catalog() const { return ordered_json{{"entries", entries_}}.dump(1) + "\n"; }
  const std::vector<std::string>& Files() const { return files_; }

 private:
  bool Listed(const std::string& key, const std::string& type, const std::string& file, uintmax_t size) {
    entries_.push_back({{"key", key}, {"type", type}, {"file", file}, {"group", group_}, {"size", size}});
    files_.push_back(file);
    return true;
  }

  fs::path root_;
  std::string group_;
  ordered_json entries_ = ordered_json::array();
  std::vector<std::string> files_;
};

std::string AsText(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

PackResult Fail(std::string error) { return {false, std::move(error), {}}; }

}  // namespace

std::string PackKeys::DiscTitle(const std::string& discName) {
  std::string key = "discTitle.";
  for (char c : discName) key.push_back(c == ' ' ? '_' : c);
  return key;
}

PackResult WritePack(const std::string& sourceDir, const std::string& outDir, const std::string& fontPath) {
  const fs::path src(sourceDir);
  const std::optional<std::string> packText = ReadText(src / "pack.json");
  if (!packText) return Fail("cannot read " + (src / "pack.json").string());
  const json pack = json::parse(*packText, nullptr, false);
  if (pack.is_discarded() || !pack.is_object()) return Fail("pack.json is not a JSON object");

  PicturePainter painter(fontPath);
  if (!painter.Ready()) return Fail("cannot open the font " + fontPath);

  std::vector<LevelSource> levels;
  try {
    for (const json& file : pack.at("levels")) {
      const std::string name = file.get<std::string>();
      const std::optional<std::string> text = ReadText(src / name);
      if (!text) return Fail("cannot read " + name);
      SourceResult parsed = ParseLevelSource(*text);
      if (!parsed.level) return Fail(name + ": " + parsed.error);
      levels.push_back(std::move(*parsed.level));
    }
  } catch (const json::exception& e) {
    return Fail(std::string("pack.json: ") + e.what());
  }

  Pack out(outDir, pack.value("group", std::string("predownload")));
  ordered_json list;
  ordered_json levelRecords = ordered_json::array(), musics = ordered_json::array(),
               illustrations = ordered_json::array(), charts = ordered_json::array();

  for (const LevelSource& level : levels) {
    ordered_json chartIds = ordered_json::array();
    for (const ChartSource& chart : level.charts) {
      const std::string id = PackKeys::Chart(level.id, chart.level);
      chartIds.push_back(id);
      charts.push_back({{"id", id},
                        {"level", chart.level},
                        {"difficulty", Stored(chart.difficulty)},
                        {"designer", chart.designer},
                        {"difficultyText", ""}});
      if (!out.Add(id, "text", "charts/" + id + ".json", BuildChart(level, chart).dump(1) + "\n")) {
        return Fail("cannot write chart " + id);
      }
    }
    levelRecords.push_back({{"id", level.id},
                            {"musicId", level.id},
                            {"illustrationId", PackKeys::Illustration(level.id)},
                            {"chartIds", chartIds},
                            {"appearType", 0},
                            {"discName", level.disc},
                            {"seriesIndex", level.seriesIndex},
                            {"isNewLevel", level.isNewLevel}});
    musics.push_back({{"id", level.id},
                      {"musicName", level.title},
                      {"artist", level.composer},
                      {"previewStartTime", Stored(level.music.previewStart)},
                      {"previewOverTime", Stored(level.music.previewOver)},
                      {"themeBackgroundColor", FloatColor(level.music.themeBackground)},
                      {"themeUiColor", FloatColor(level.music.themeUi)}});
    illustrations.push_back({{"id", PackKeys::Illustration(level.id)}, {"artist", level.illustrator}});

    const std::vector<float> song = SongSynth::Render({level.music, level.lengthBeats, true, true}, level.Tempo());
    const std::optional<Bytes> ogg = AudioEncoder::Ogg(song, SongSynth::kSampleRate, Fnv1a(level.id));
    if (!ogg || !out.Add(PackKeys::Music(level.id), "cueSheet", "music/" + level.id + ".ogg", AsText(*ogg))) {
      return Fail("cannot write the song of " + level.id);
    }

    const std::pair<std::string, int> covers[] = {{PackKeys::Illustration(level.id), 512},
                                                  {PackKeys::HiResIllustration(level.id), 1024}};
    for (const auto& [key, width] : covers) {
      const std::string file = "illustrations/" + key + ".png";
      Surface picture = painter.Illustration(level, width);
      if (!PicturePainter::SavePng(picture.get(), out.PathOf(file).string()) || !out.AddWritten(key, "sprite", file)) {
        return Fail("cannot write " + file);
      }
    }
  }

  // The challenge series: each level plays a pattern of its own over the layout and song of a demo
  // level, under the challenge keys.
  ordered_json challengeLevels = ordered_json::array(), challengeHints = ordered_json::array();
  try {
    for (const json& c : pack.value("challenges", json::array())) {
      const std::string from = c.at("level").get<std::string>();
      const auto source =
          std::find_if(levels.begin(), levels.end(), [&](const LevelSource& l) { return l.id == from; });
      if (source == levels.end()) return Fail("challenge " + c.at("chartId").dump() + ": unknown level " + from);
      const std::string chartId = c.at("chartId").get<std::string>();
      ChartSource chart;
      chart.level = "EZ";
      chart.designer = "Demo Charter";
      chart.step = c.at("step").get<double>();
      chart.holdBeats = c.value("holdBeats", 1.0);
      chart.pattern = c.at("pattern").get<std::string>();
      const std::string key = PackKeys::ChallengeChart(chartId);
      if (!out.Add(key, "text", "charts/" + key + ".json", BuildChart(*source, chart).dump(1) + "\n")) {
        return Fail("cannot write chart " + key);
      }
      const std::string musicId = PackKeys::ChallengeMusicId(chartId);
      const std::vector<float> song =
          SongSynth::Render({source->music, source->lengthBeats, true, true}, source->Tempo());
      const std::optional<Bytes> ogg = AudioEncoder::Ogg(song, SongSynth::kSampleRate, Fnv1a(musicId));
      if (!ogg || !out.Add(PackKeys::Music(musicId), "cueSheet", "music/" + musicId + ".ogg", AsText(*ogg))) {
        return Fail("cannot write the song of " + musicId);
      }
      const int id = c.at("id").get<int>();
      challengeLevels.push_back({{"id", id},
                                 {"chartId", chartId},
                                 {"name", c.at("name").get<std::string>()},
                                 {"describe", c.at("describe").get<std::string>()},
                                 {"conditionDesc", c.value("conditionDesc", std::string())},
                                 {"type", c.at("type").get<int>()},
                                 {"series", c.at("series").get<int>()},
                                 {"passRate", Stored(c.at("passRate").get<double>())},
                                 {"passCondition", c.value("passCondition", std::string())},
                                 {"drop", c.value("drop", std::string())}});
      if (!c.contains("hints")) continue;
      ordered_json hints = ordered_json::array();
      for (const json& h : c.at("hints")) {
        const json& anchor = h.at("anchor");
        const json& pivot = h.at("pivot");
        hints.push_back({{"contentKey", h.at("contentKey").get<std::string>()},
                         {"bornTime", Stored(h.at("bornTime").get<double>())},
                         {"lifeTime", Stored(h.at("lifeTime").get<double>())},
                         {"anchor", {{"x", anchor.at(0).get<double>()}, {"y", anchor.at(1).get<double>()}}},
                         {"pivot", {{"x", pivot.at(0).get<double>()}, {"y", pivot.at(1).get<double>()}}}});
      }
      challengeHints.push_back({{"id", id}, {"hints", hints}});
    }
  } catch (const json::exception& e) {
    return Fail(std::string("pack.json challenges: ") + e.what());
  }
  if (!out.Add(PackKeys::kChallengeLevels, "text", "ChallengeLevels.json", challengeLevels.dump(1) + "\n")) {
    return Fail("cannot write ChallengeLevels.json");
  }

  ordered_json discs = ordered_json::array();
  try {
    for (const json& d : pack.at("discs")) {
      const std::string name = d.at("name").get<std::string>();
      const std::string key = PackKeys::DiscTitle(name);
      const std::string file = "discs/" + key + ".png";
      Surface title = painter.DiscTitle(name, ByteColor(d.at("color")));
      if (!PicturePainter::SavePng(title.get(), out.PathOf(file).string()) || !out.AddWritten(key, "sprite", file)) {
        return Fail("cannot write " + file);
      }
      discs.push_back({{"name", name},
                       {"shortName", d.at("shortName").get<std::string>()},
                       {"requiredProduct", -1},
                       {"product", -1},
                       {"title", key}});
    }
  } catch (const json::exception& e) {
    return Fail(std::string("pack.json discs: ") + e.what());
  }

  const std::pair<const char*, std::vector<float>> sounds[] = {
      {PackKeys::kTapSound, SongSynth::RenderClick(1760, 0.012)},
      {PackKeys::kDragSound, SongSynth::RenderClick(2637, 0.006)},
      {PackKeys::kCrashSound, SongSynth::RenderCrash()}};
  for (const auto& [key, samples] : sounds) {
    const std::optional<Bytes> wav = AudioEncoder::Wav(samples, SongSynth::kSampleRate);
    if (!wav || !out.Add(key, "cueSheet", std::string("sounds/") + key, AsText(*wav))) {
      return Fail(std::string("cannot write ") + key);
    }
  }

  std::string videoError;
  const std::optional<Bytes> intro = VideoEncoder::Mp4(IntroClip::Source(), &videoError);
  if (!intro || !out.Add(PackKeys::kIntroVideo, "video", "videos/intro.mp4", AsText(*intro))) {
    return Fail("cannot write the video clip: " + (intro ? "the file cannot be written" : videoError));
  }

  try {
    for (const json& file : pack.value("locales", json::array())) {
      const fs::path name = file.get<std::string>();
      const std::optional<std::string> text = ReadText(src / name);
      if (!text) return Fail("cannot read " + name.string());
      const std::string key = PackKeys::LocaleTable(name.stem().string());
      if (!out.Add(key, "text", "locales/" + key + ".txt", *text)) return Fail("cannot write " + key);
    }
  } catch (const json::exception& e) {
    return Fail(std::string("pack.json locales: ") + e.what());
  }

  // Calculator programs, scripts and graphs go in as written; their keys are the file names' stems after
  // "program.", "lua." or "graph.".
  try {
    for (const auto& [list, prefix] :
         {std::pair{"programs", "program."}, std::pair{"scripts", "lua."}, std::pair{"graphs", "graph."}}) {
      for (const json& file : pack.value(list, json::array())) {
        const fs::path name = file.get<std::string>();
        const std::optional<std::string> text = ReadText(src / name);
        if (!text) return Fail("cannot read " + name.string());
        const std::string key = prefix + name.stem().string();
        if (!out.Add(key, "text", std::string(list) + "/" + name.filename().string(), *text))
          return Fail("cannot write " + key);
      }
    }
  } catch (const json::exception& e) {
    return Fail(std::string("pack.json programs, scripts and graphs: ") + e.what());
  }

  ordered_json difficultyColors = ordered_json::array(), layoutColors = ordered_json::array();
  try {
    for (const json& d : pack.at("difficultyColors")) {
      difficultyColors.push_back(
          {{"difficultyName", d.at("name").get<std::string>()}, {"color", FloatColor(ByteColor(d.at("color")))}});
    }
    for (const json& l : pack.at("layoutColors")) {
      layoutColors.push_back({{"id", l.at("id").get<std::string>()},
                              {"bgColor1", FloatColor(ByteColor(l.at("bgColor1")))},
                              {"bgColor2", FloatColor(ByteColor(l.at("bgColor2")))},
                              {"fgColor", FloatColor(ByteColor(l.at("fgColor")))}});
    }
  } catch (const json::exception& e) {
    return Fail(std::string("pack.json colours: ") + e.what());
  }

  list["levels"] = levelRecords;
  list["musics"] = musics;
  list["illustrations"] = illustrations;
  list["altIllustrationInfos"] = ordered_json::array();
  list["charts"] = charts;
  list["difficultyColors"] = difficultyColors;
  list["layoutColors"] = layoutColors;
  list["discs"] = discs;
  list["specialLevels"] = ordered_json::array();
  list["resourceReplacements"] = ordered_json::array();
  list["challengeLevelHints"] = challengeHints;
  list["staticCardsInfoAsset"] = {{"cardsSets", ordered_json::array()}, {"staticCardsInfo", ordered_json::array()}};
  if (!out.Add(PackKeys::kAssetList, "text", "AssetList.json", list.dump(1) + "\n"))
    return Fail("cannot write AssetList.json");

  const fs::path catalog = fs::path(outDir) / "catalog.json";
  if (!WriteBytes(catalog, out.Catalog())) return Fail("cannot write " + catalog.string());
  return {true, "", out.Files()};
}

}  // namespace qylvane::content
