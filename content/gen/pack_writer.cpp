/*
 * Turns pack.json and the level sources it names into a finished pack directory. WritePack parses
 * the levels into a PackContext and runs a table of steps over it; each step adds files to the
 * shared catalogue, many also add records to context.list, and the first error text ends the run.
 * The asset list is assembled from those records in the last step, and only then are the catalogue
 * and its hash written, since both depend on every entry before them.
 */
#include "content/gen/pack_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

#include "content/gen/audio_encoder.h"
#include "content/gen/chart_builder.h"
#include "content/gen/intro_clip.h"
#include "content/gen/level_source.h"
#include "content/gen/pack_context.h"
#include "content/gen/picture_painter.h"
#include "content/gen/song_synth.h"
#include "content/gen/video_encoder.h"
#include "content/gen/world_writer.h"

namespace qylvane::content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using nlohmann::ordered_json;

// A failed open leaves the stream in a failed state, so the write does nothing and the result is
// false without a separate check.
bool WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// 32-bit FNV-1a: XOR comes before the multiply, and the product wraps modulo 2^32. Bytes are taken
// as unsigned so that non-ASCII text is not sign-extended; empty text gives the starting value.
uint32_t Fnv1a(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

PackResult Fail(std::string error) { return {false, std::move(error), {}}; }

// Charts, songs and covers of the authored levels.
std::string WriteAuthoredLevels(PackContext& context) {
  for (const LevelSource& level : context.levels) {
    ordered_json chartIds = ordered_json::array();
    for (const ChartSource& chart : level.charts) {
      // The one id serves as asset key, file stem and reference in the level record: level "a"
      // with slot "EZ" gives "chart.a.EZ" in charts/chart.a.EZ.json.
      const std::string id = PackKeys::Chart(level.id, chart.level);
      chartIds.push_back(id);
      // Kept so that later steps can build levels on charts that are already written.
      context.chartsOf[level.id].push_back({id, chart.level, chart.difficulty});
      // The first push_back turns the null member made by [] into an array, so no list needs
      // setting up beforehand.
      context.list["charts"].push_back({{"id", id},
                                        {"level", chart.level},
                                        {"difficulty", Stored(chart.difficulty)},
                                        {"designer", chart.designer},
                                        {"difficultyText", ""}});
      if (!context.out.Add(id, "text", "charts/" + id + ".json", BuildChart(level, chart).dump(1) + "\n")) {
        return "cannot write chart " + id;
      }
    }
    context.list["levels"].push_back({{"id", level.id},
                                      {"musicId", level.id},
                                      {"illustrationId", PackKeys::Illustration(level.id)},
                                      {"chartIds", chartIds},
                                      {"appearType", 0},
                                      {"discName", level.disc},
                                      {"seriesIndex", level.seriesIndex},
                                      {"isNewLevel", level.isNewLevel}});
    context.list["musics"].push_back({{"id", level.id},
                                      {"musicName", level.title},
                                      {"artist", level.composer},
                                      {"previewStartTime", Stored(level.music.previewStart)},
                                      {"previewOverTime", Stored(level.music.previewOver)},
                                      {"themeBackgroundColor", FloatColor(level.music.themeBackground)},
                                      {"themeUiColor", FloatColor(level.music.themeUi)}});
    context.list["illustrations"].push_back({{"id", PackKeys::Illustration(level.id)}, {"artist", level.illustrator}});

    const std::vector<float> song = SongSynth::Render({level.music, level.lengthBeats, true, true}, level.Tempo());
    // The hash gives the encoder a number that depends on the level id alone, so it stays the same
    // from run to run and when levels are reordered.
    const std::optional<Bytes> ogg = AudioEncoder::Ogg(song, SongSynth::kSampleRate, Fnv1a(level.id));
    if (!ogg || !context.out.Add(PackKeys::Music(level.id), "cueSheet", "music/" + level.id + ".ogg", AsText(*ogg))) {
      return "cannot write the song of " + level.id;
    }

    // The picture is painted afresh at each width rather than enlarged: 512 gives 512x288 and 1024
    // gives 1024x576, with the shapes in the same relative places because the seed is the same.
    const std::pair<std::string, int> covers[] = {{PackKeys::Illustration(level.id), 512},
                                                  {PackKeys::HiResIllustration(level.id), 1024}};
    for (const auto& [key, width] : covers) {
      if (std::string error =
              AddPicture(context, key, "illustrations/" + key + ".png", context.painter.Illustration(level, width));
          !error.empty()) {
        return error;
      }
    }
  }
  return {};
}

// The challenge series: each level plays a pattern of its own over the layout and song of a demo level,
// under the challenge keys; the song is the demo level's file.
std::string WriteChallenges(PackContext& context) {
  // Collected locally and stored after the loop, so a pack without challenges still gets
  // ChallengeLevels.json, holding an empty array.
  ordered_json challengeLevels = ordered_json::array(), challengeHints = ordered_json::array();
  try {
    for (const json& c : context.pack.value("challenges", json::array())) {
      const std::string from = c.at("level").get<std::string>();
      // Only authored levels are found here; a challenge cannot name a derived one.
      const LevelSource* source = context.Authored(from);
      if (!source) return "challenge " + c.at("chartId").dump() + ": unknown level " + from;
      const std::string chartId = c.at("chartId").get<std::string>();
      ChartSource chart;
      chart.level = "EZ";
      chart.designer = "Demo Charter";
      chart.step = c.at("step").get<double>();
      chart.holdBeats = c.value("holdBeats", 1.0);
      chart.pattern = c.at("pattern").get<std::string>();
      const std::string key = PackKeys::ChallengeChart(chartId);
      if (!context.out.Add(key, "text", "charts/" + key + ".json", BuildChart(*source, chart).dump(1) + "\n")) {
        return "cannot write chart " + key;
      }
      // Needs the source level's song to be listed already, so this step must run after the
      // authored levels. Chart id "c1" over level "a" lists "music.challenge.c1.ogg" on the file
      // music/a.ogg.
      if (!context.out.Alias(PackKeys::Music(PackKeys::ChallengeMusicId(chartId)), "cueSheet",
                             PackKeys::Music(source->id))) {
        return "cannot list the song of challenge " + chartId;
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
      // A challenge without hints gets no hint record at all, rather than an empty one; records
      // are tied to their level by `id`.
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
    return std::string("pack.json challenges: ") + e.what();
  }
  context.list["challengeLevelHints"] = challengeHints;
  if (!context.out.Add(PackKeys::kChallengeLevels, "text", "ChallengeLevels.json", challengeLevels.dump(1) + "\n")) {
    return "cannot write ChallengeLevels.json";
  }
  return {};
}

// Each record's "title" holds the picture's asset key, not the disc's name. "discs" is required:
// when it is absent, at() throws and WritePack reports the step's name with the error.
std::string WriteDiscs(PackContext& context) {
  for (const json& d : context.pack.at("discs")) {
    const std::string name = d.at("name").get<std::string>();
    const std::string key = PackKeys::DiscTitle(name);
    if (std::string error = AddPicture(context, key, "discs/" + key + ".png",
                                       context.painter.DiscTitle(name, ByteColor(d.at("color"))));
        !error.empty()) {
      return error;
    }
    context.list["discs"].push_back({{"name", name},
                                     {"shortName", d.at("shortName").get<std::string>()},
                                     {"requiredProduct", d.value("requiredProduct", -1)},
                                     {"product", d.value("product", -1)},
                                     {"title", key}});
  }
  return {};
}

std::string WriteSounds(PackContext& context) {
  // The keys already end in ".wav", so they double as file names: "se.tap.wav" goes to
  // sounds/se.tap.wav.
  const std::pair<const char*, std::vector<float>> sounds[] = {
      {PackKeys::kTapSound, SongSynth::RenderClick(1760, 0.012)},
      {PackKeys::kDragSound, SongSynth::RenderClick(2637, 0.006)},
      {PackKeys::kCrashSound, SongSynth::RenderCrash()}};
  for (const auto& [key, samples] : sounds) {
    const std::optional<Bytes> wav = AudioEncoder::Wav(samples, SongSynth::kSampleRate);
    if (!wav || !context.out.Add(key, "cueSheet", std::string("sounds/") + key, AsText(*wav))) {
      return std::string("cannot write ") + key;
    }
  }
  std::string videoError;
  const std::optional<Bytes> intro = VideoEncoder::Mp4(IntroClip::Source(), &videoError);
  if (!intro || !context.out.Add(PackKeys::kIntroVideo, "video", "videos/intro.mp4", AsText(*intro))) {
    // `intro` tells the two failures apart: videoError has a meaning only when encoding gave no
    // clip.
    return "cannot write the video clip: " + (intro ? "the file cannot be written" : videoError);
  }
  return {};
}

// Calculator programs, scripts and graphs go in as written; their keys are the file names' stems after
// "program.", "lua." or "graph.".
std::string WriteScripts(PackContext& context) {
  for (const auto& [list, prefix] :
       {std::pair{"programs", "program."}, std::pair{"scripts", "lua."}, std::pair{"graphs", "graph."}}) {
    for (const json& file : context.pack.value(list, json::array())) {
      const fs::path name = file.get<std::string>();
      const std::optional<std::string> text = ReadText(context.sources / name);
      if (!text) return "cannot read " + name.string();
      // The source folder is dropped from both key and target: "lib/a.lua" among the scripts
      // becomes key "lua.a" in scripts/a.lua. Names within one list must therefore differ in their
      // stems, not just in their folders or extensions.
      const std::string key = prefix + name.stem().string();
      if (!context.out.Add(key, "text", std::string(list) + "/" + name.filename().string(), *text)) {
        return "cannot write " + key;
      }
    }
  }
  return {};
}

// Authored byte colours become 0..1 floats here, so 255 is stored as 1.
std::string WriteDifficultyColors(PackContext& context) {
  for (const json& d : context.pack.at("difficultyColors")) {
    context.list["difficultyColors"].push_back(
        {{"difficultyName", d.at("name").get<std::string>()}, {"color", FloatColor(ByteColor(d.at("color")))}});
  }
  return {};
}

// Must be the last step: it copies context.list as it stands, and records added later would not
// reach AssetList.json.
std::string WriteAssetList(PackContext& context) {
  // The field order of the catalogue record.
  ordered_json list;
  // Fields that no step filled are written as empty arrays, so each name here is present in the
  // output. A new list in context.list must be added here too, or it is left out.
  for (const char* field : {"levels", "musics", "illustrations", "altIllustrationInfos", "charts", "difficultyColors",
                            "layoutColors", "discs", "specialLevels", "resourceReplacements", "challengeLevelHints"}) {
    list[field] = context.list.contains(field) ? context.list[field] : ordered_json::array();
  }
  // This field is an object, so its default is two empty arrays inside one rather than a bare
  // array.
  list["staticCardsInfoAsset"] =
      context.list.contains("staticCardsInfoAsset")
          ? context.list["staticCardsInfoAsset"]
          : ordered_json{{"cardsSets", ordered_json::array()}, {"staticCardsInfo", ordered_json::array()}};
  if (!context.out.Add(PackKeys::kAssetList, "text", "AssetList.json", list.dump(1) + "\n")) {
    return "cannot write AssetList.json";
  }
  return {};
}

}  // namespace

// Spaces become underscores, so "Disc One" gives "discTitle.Disc_One". Disc names that differ only
// in that way would share one key and one file.
std::string PackKeys::DiscTitle(const std::string& discName) {
  std::string key = "discTitle.";
  for (char c : discName) key.push_back(c == ' ' ? '_' : c);
  return key;
}

// Index 7 gives "seriesBanner.00007". Wider numbers are not cut, and even the longest int, eleven
// characters with its sign, fits the buffer.
std::string PackKeys::SeriesBanner(int index) {
  char key[32];
  std::snprintf(key, sizeof key, "seriesBanner.%05d", index);
  return key;
}

// Same number form as the banner, so one index finds both pictures of a series.
std::string PackKeys::SeriesPoster(int index) {
  char key[32];
  std::snprintf(key, sizeof key, "seriesPoster.%05d", index);
  return key;
}

PackResult WritePack(const std::string& sourceDir, const std::string& outDir, const std::string& fontPath) {
  const fs::path src(sourceDir);
  const std::optional<std::string> packText = ReadText(src / "pack.json");
  if (!packText) return Fail("cannot read " + (src / "pack.json").string());
  // With exceptions switched off, malformed text comes back as a discarded value and is reported
  // below together with a non-object root.
  const json pack = json::parse(*packText, nullptr, false);
  if (pack.is_discarded() || !pack.is_object()) return Fail("pack.json is not a JSON object");

  PicturePainter painter(fontPath);
  // Checked before any step runs, so a bad font path fails before pictures are begun.
  if (!painter.Ready()) return Fail("cannot open the font " + fontPath);

  PackCatalogue out(outDir, pack.value("group", std::string("predownload")));
  // The context refers to `out` and `painter` rather than owning them, so both must outlive it.
  // The last {} makes `list` null instead of its default empty object; the first [] with a key
  // turns it into an object.
  PackContext context{src, pack, out, painter, {}, {}, {}};
  try {
    // File order in pack.json becomes the order of context.levels, and through it that of the
    // level records.
    for (const json& file : pack.at("levels")) {
      const std::string name = file.get<std::string>();
      const std::optional<std::string> text = ReadText(src / name);
      if (!text) return Fail("cannot read " + name);
      SourceResult parsed = ParseLevelSource(*text);
      if (!parsed.level) return Fail(name + ": " + parsed.error);
      context.levels.push_back(std::move(*parsed.level));
    }
  } catch (const json::exception& e) {
    return Fail(std::string("pack.json: ") + e.what());
  }

  // In this order: the level records first (their order gives the serials), then what refers to them.
  const std::pair<const char*, std::function<std::string(PackContext&)>> steps[] = {
      {"levels", WriteAuthoredLevels},
      {"derived levels", WriteDerivedLevels},
      {"alternative illustrations", WriteAltIllustrations},
      {"series", WriteSeries},
      {"challenges", WriteChallenges},
      {"discs", WriteDiscs},
      {"sounds and video", WriteSounds},
      {"special events", WriteSpecialEvents},
      {"language content", WriteLanguageContent},
      {"programs, scripts and graphs", WriteScripts},
      {"difficulty colours", WriteDifficultyColors},
      {"card layouts", WriteCardLayouts},
      {"static cards", WriteStaticCards},
      {"banners", WriteBanners},
      {"main menu", WriteMainMenu},
      {"templates", WriteTemplates},
      {"level catalogue", WriteAssetList},
  };
  for (const auto& [name, step] : steps) {
    std::string error;
    try {
      error = step(context);
    } catch (const json::exception& e) {
      // The step's name is added only to JSON exceptions; returned error texts already say what
      // failed and pass through unchanged. Exceptions of other kinds leave WritePack.
      error = std::string("pack.json ") + name + ": " + e.what();
    }
    if (!error.empty()) return Fail(error);
  }

  // Taken once, after the last step, and used for both the file and the hash, so the hash covers
  // exactly the text written. WriteBytes opens in binary mode, which keeps line ends from changing
  // that text on Windows.
  const std::string catalog = out.Catalog();
  const fs::path root(outDir);
  if (!WriteBytes(root / "catalog.json", catalog)) return Fail("cannot write " + (root / "catalog.json").string());
  // The file holds the 64 hex digits and a newline, so a reader comparing hashes has to allow for
  // the line end.
  if (!WriteBytes(root / PackKeys::kCatalogueHashFile, Sha256Hex(catalog) + "\n")) {
    return Fail("cannot write " + (root / PackKeys::kCatalogueHashFile).string());
  }
  // Lists the files added through the catalogue; catalog.json and the hash file are not among
  // them.
  return {true, "", out.Files()};
}

}  // namespace qylvane::content
