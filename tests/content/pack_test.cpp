// The built demo pack: its catalogue resolves, every chart is valid and on time, the songs cover the
// charts, and the generator writes the same bytes again.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "content/gen/pack_writer.h"
#include "tests/content/built_pack.h"
#include "tests/content/chart_rules.h"

namespace qylvane::content::testing {
namespace {

namespace fs = std::filesystem;

// Several keys may share one file (the derived levels reuse songs and charts): the pack's size counts
// each file once. A template has no file, size or hash.
TEST_F(BuiltPackTest, EveryCatalogueEntryNamesAFileOfItsSizeAndHashUnderAUniqueKey) {
  // The closed list of entry types; an entry with any other type fails the check below, so a new
  // type has to be added here as well.
  const std::set<std::string> types = {"text", "sprite", "cueSheet", "template", "video"};
  std::set<std::string> keys, files;
  uintmax_t total = 0;
  // Walks the array itself rather than the fixture's map: assigning into that map keeps just the
  // last entry of a repeated key, so a duplicate could not be seen there.
  for (const json& e : catalog["entries"]) {
    const std::string key = e["key"].get<std::string>();
    EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key;
    EXPECT_TRUE(types.count(e["type"].get<std::string>())) << key;
    EXPECT_EQ(key.find('/'), std::string::npos) << key;
    const std::string file = e["file"].get<std::string>();
    // A template must leave the loop here, since its empty file name would resolve to the pack
    // directory and the read below would fail.
    if (e["type"] == "template") {
      EXPECT_EQ(file, "") << key;
      EXPECT_EQ(e["size"], 0) << key;
      EXPECT_FALSE(e.contains("sha256")) << key;
      continue;
    }
    // File names are joined to the pack directory, so a parent step would lead out of it. The
    // search is for the two dots anywhere in the name, so "a..b" is refused too.
    EXPECT_EQ(file.find(".."), std::string::npos) << file;
    const std::optional<std::string> bytes = ReadFile(BuiltPack() / file);
    ASSERT_TRUE(bytes) << file;
    EXPECT_EQ(e["size"].get<uintmax_t>(), bytes->size()) << file;
    EXPECT_EQ(e["sha256"], Sha256Of(*bytes)) << file;
    // The insert reports true just the first time a file is seen: two keys naming the same 300 KB
    // song add 300 KB to the total, not 600.
    if (files.insert(file).second) total += bytes->size();
  }
  EXPECT_LT(total, 5u * 1024 * 1024) << "the pack should stay a few MB";
}

TEST_F(BuiltPackTest, TheCatalogueHashFileHoldsTheHashOfCatalogJson) {
  const std::optional<std::string> hash = ReadFile(BuiltPack() / PackKeys::kCatalogueHashFile);
  const std::optional<std::string> text = ReadFile(BuiltPack() / "catalog.json");
  ASSERT_TRUE(hash && text);
  // The match is exact: 64 lowercase hex digits and one newline, 65 bytes in all. A missing
  // newline or an added file name fails.
  EXPECT_EQ(*hash, Sha256Of(*text) + "\n");
}

TEST_F(BuiltPackTest, TheLevelCatalogueHasThreeLevelsOnTwoDiscsEachWithEzHdAndAThirdClass) {
  ASSERT_GE(assetList["levels"].size(), 3u);
  // The disc names and coloured classes are gathered first, so that the loop over the levels can
  // look up each reference in them.
  std::set<std::string> discNames, discsUsed, colouredClasses;
  for (const json& d : assetList["discs"]) {
    discNames.insert(d["name"].get<std::string>());
    // FileOf gives an empty path both for a missing key and for an entry of another type, so one
    // check covers both. It does not open the file.
    EXPECT_FALSE(FileOf(d["title"].get<std::string>(), "sprite").empty()) << d["title"];
  }
  for (const json& c : assetList["difficultyColors"]) colouredClasses.insert(c["difficultyName"].get<std::string>());
  EXPECT_GE(discNames.size(), 2u);
  for (const json& level : assetList["levels"]) {
    const std::string id = level["id"].get<std::string>();
    discsUsed.insert(level["discName"].get<std::string>());
    EXPECT_TRUE(discNames.count(level["discName"].get<std::string>())) << id;
    const auto music = std::find_if(assetList["musics"].begin(), assetList["musics"].end(),
                                    [&](const json& m) { return m["id"] == level["musicId"]; });
    EXPECT_NE(music, assetList["musics"].end()) << id;
    EXPECT_FALSE(FileOf(PackKeys::Music(level["musicId"].get<std::string>()), "cueSheet").empty()) << id;
    EXPECT_FALSE(FileOf(level["illustrationId"].get<std::string>(), "sprite").empty()) << id;
    EXPECT_FALSE(FileOf(level["illustrationId"].get<std::string>() + ".HiRes", "sprite").empty()) << id;
    std::vector<std::string> classes;
    for (const json& chartId : level["chartIds"]) {
      const auto info = std::find_if(assetList["charts"].begin(), assetList["charts"].end(),
                                     [&](const json& c) { return c["id"] == chartId; });
      // This has to stop the test, because the iterator is dereferenced on the next line.
      ASSERT_NE(info, assetList["charts"].end()) << chartId;
      classes.push_back((*info)["level"].get<std::string>());
      EXPECT_TRUE(colouredClasses.count(classes.back())) << classes.back();
      EXPECT_FALSE(FileOf(chartId.get<std::string>(), "text").empty()) << chartId;
    }
    // The order in chartIds matters, not just the set of classes: EZ comes first, HD second, and
    // the third is any other class. The count is asserted first because the lines below index up
    // to 2.
    ASSERT_EQ(classes.size(), 3u) << id;
    EXPECT_EQ(classes[0], "EZ");
    EXPECT_EQ(classes[1], "HD");
    EXPECT_NE(classes[2], "EZ");
    EXPECT_NE(classes[2], "HD");
  }
  // Each used disc was checked above to be a known name, so equal counts mean that the two sets
  // are the same and no disc is left without a level.
  EXPECT_EQ(discsUsed.size(), discNames.size()) << "every disc carries a level";
  EXPECT_FALSE(FileOf(PackKeys::kTapSound, "cueSheet").empty());
  EXPECT_FALSE(FileOf(PackKeys::kDragSound, "cueSheet").empty());
  EXPECT_FALSE(FileOf(PackKeys::kCrashSound, "cueSheet").empty());
}

TEST_F(BuiltPackTest, EveryChartPassesTheValidityRules) {
  // Three levels with three charts each give nine. The floor also keeps the loop from passing on
  // an empty list.
  ASSERT_GE(assetList["charts"].size(), 9u);
  for (const json& info : assetList["charts"]) {
    const std::string id = info["id"].get<std::string>();
    // A chart id without a text entry gives an empty path, which cannot be opened, so the assert
    // below catches a missing entry as well as a missing file.
    const std::optional<std::string> text = ReadFile(FileOf(id, "text"));
    ASSERT_TRUE(text) << id;
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // problems that were found.
    EXPECT_EQ(ChartProblems(*text), std::vector<std::string>{}) << id;
  }
}

TEST_F(BuiltPackTest, BpmShiftsAgreeWithEachOtherAndTheSongStartsAtBeatZero) {
  for (const json& info : assetList["charts"]) {
    const json chart = Chart(info["id"].get<std::string>());
    const json& shifts = chart["bpmShifts"];
    ASSERT_FALSE(shifts.empty());
    EXPECT_EQ(shifts[0]["time"].get<double>(), 0);
    EXPECT_EQ(shifts[0]["floorPosition"].get<double>(), 0);
    const double bpm = chart["bPM"].get<double>();
    // Written as k + 1 < size so that the unsigned count is never reduced below zero; a chart with
    // a single shift has no pair to compare.
    for (size_t k = 0; k + 1 < shifts.size(); ++k) {
      // A shift's floorPosition is the song second at which it starts, and its value multiplies
      // bPM. At 120 BPM with value 1 from beat 0, a shift at beat 8 starts at 8 * 60 / 120 = 4 s;
      // if its value is 2, one at beat 12 starts at 4 + 4 * 60 / 240 = 5 s.
      const double expected = shifts[k]["floorPosition"].get<double>() +
                              (shifts[k + 1]["time"].get<double>() - shifts[k]["time"].get<double>()) * 60 /
                                  (bpm * shifts[k]["value"].get<double>());
      EXPECT_NEAR(shifts[k + 1]["floorPosition"].get<double>(), expected, 1e-5) << info["id"];
    }
  }
}

// A note reaches its judge line when its canvas's floor position equals its own; so do line points
// and hold ends, and each speed key's floor position continues the previous key's scroll.
TEST_F(BuiltPackTest, FloorPositionsMatchTheirTimesThroughTheTempoMapAndCanvasSpeeds) {
  for (const json& info : assetList["charts"]) {
    const std::string id = info["id"].get<std::string>();
    const json chart = Chart(id);
    for (size_t c = 0; c < chart["canvasMoves"].size(); ++c) {
      const json& keys = chart["canvasMoves"][c]["speedKeyPoints"];
      // Key 0 has no predecessor to continue from. For the others CanvasFloorAt takes the last key
      // strictly before the beat, so at key k's own time it scrolls on from key k - 1 and the
      // comparison is not of a key with itself. At 120 BPM, speed 1 from beat 0 puts a key at beat
      // 4 on floor 2.
      for (size_t k = 1; k < keys.size(); ++k) {
        EXPECT_NEAR(keys[k]["floorPosition"].get<double>(),
                    CanvasFloorAt(chart, static_cast<int>(c), keys[k]["time"].get<double>()), 1e-4)
            << id << " canvas " << c << " key " << k;
      }
    }
    int notes = 0;
    for (const json& line : chart["lines"]) {
      for (const json& point : line["linePoints"]) {
        EXPECT_NEAR(point["floorPosition"].get<double>(),
                    CanvasFloorAt(chart, point["canvasIndex"].get<int>(), point["time"].get<double>()), 1e-4)
            << id << " point at " << point["time"];
      }
      for (const json& note : line["notes"]) {
        const double beat = note["time"].get<double>();
        // A note carries no canvas of its own: it takes the one named by the point that starts its
        // segment, even when the segment ends on another canvas.
        const int canvas = NoteCanvas(line, beat);
        // Stops the test, since -1 would go on to index the canvas array.
        ASSERT_GE(canvas, 0) << id << ": a note at beat " << beat << " is on no segment";
        EXPECT_NEAR(note["floorPosition"].get<double>(), CanvasFloorAt(chart, canvas, beat), 1e-4)
            << id << " note at " << beat;
        if (note["type"] == 2) {
          // A hold's three values are its end beat, the index of the end's canvas and the end's
          // floor position. The index is stored as a plain number, so adding 0.5 before the cut
          // rounds it: 0.9999 gives canvas 1, not 0.
          const json& end = note["otherInformations"];
          const int endCanvas = static_cast<int>(end[1].get<double>() + 0.5);
          EXPECT_GT(end[0].get<double>(), beat);
          EXPECT_NEAR(end[2].get<double>(), CanvasFloorAt(chart, endCanvas, end[0].get<double>()), 1e-4)
              << id << " hold end at " << end[0];
        }
        ++notes;
      }
    }
    // Besides asking for at least 21 notes, this keeps a chart with no notes from passing the
    // loops above unchecked.
    EXPECT_GT(notes, 20) << id;
  }
}

TEST_F(BuiltPackTest, EveryChartUsesEveryFeatureTheLevelPlayerReads) {
  // True when a key list holds at least two different values. One key, or several with the same
  // value, moves nothing and does not count.
  auto changes = [](const json& keys) {
    std::set<double> values;
    for (const json& k : keys) values.insert(k["value"].get<double>());
    return values.size() > 1;
  };
  for (const json& info : assetList["charts"]) {
    const std::string id = info["id"].get<std::string>();
    const json chart = Chart(id);
    std::set<int> types, canvasesUsed;
    int linesWithNotes = 0, colourKeys = 0;
    bool crossing = false;
    for (const json& line : chart["lines"]) {
      if (!line["notes"].empty()) ++linesWithNotes;
      for (const json& note : line["notes"]) types.insert(note["type"].get<int>());
      const json& points = line["linePoints"];
      for (size_t k = 0; k < points.size(); ++k) {
        canvasesUsed.insert(points[k]["canvasIndex"].get<int>());
        // Compares neighbouring points of one line; two lines that each stay on their own canvas
        // do not make a crossing.
        if (k + 1 < points.size() && points[k]["canvasIndex"] != points[k + 1]["canvasIndex"]) crossing = true;
      }
      colourKeys += static_cast<int>(line["lineColor"].size() + line["judgeRingColor"].size());
    }
    // The sets must be equal, so a type beyond these three fails as much as a missing one.
    EXPECT_EQ(types, (std::set<int>{0, 1, 2})) << id << ": taps, drags and holds";
    EXPECT_GE(linesWithNotes, 2) << id;
    EXPECT_GE(canvasesUsed.size(), 2u) << id;
    EXPECT_TRUE(crossing) << id << ": a segment that crosses canvases";
    EXPECT_GE(chart["bpmShifts"].size(), 3u) << id << ": two BPM shifts after the start";
    // Each flag is gathered over all canvases, so the speed change and the x change may sit on
    // different ones.
    bool canvasSpeed = false, canvasX = false;
    for (const json& c : chart["canvasMoves"]) {
      canvasSpeed = canvasSpeed || changes(c["speedKeyPoints"]);
      canvasX = canvasX || changes(c["xPositionKeyPoints"]);
    }
    EXPECT_TRUE(canvasSpeed && canvasX) << id;
    EXPECT_TRUE(changes(chart["cameraMove"]["scaleKeyPoints"])) << id;
    EXPECT_TRUE(changes(chart["cameraMove"]["xPositionKeyPoints"])) << id;
    EXPECT_FALSE(chart["challengeTimes"].empty()) << id;
    EXPECT_GE(chart["themes"].size(), 2u) << id;
    EXPECT_GT(colourKeys, 0) << id;
  }
}

// The level ends when the song passes its length less 0.1 s, so the song must outlast every note.
TEST_F(BuiltPackTest, EachSongIsShortMonoAndLastsBeyondTheLastNoteOfItsCharts) {
  for (const json& level : assetList["levels"]) {
    const fs::path file = FileOf(PackKeys::Music(level["musicId"].get<std::string>()), "cueSheet");
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << file;
    // Opening has already filled info from the file, and no samples are needed here, so the handle
    // is closed at once, before any check can leave the test.
    sf_close(sf);
    EXPECT_EQ(info.channels, 1);
    // The format field also holds the codec; the mask keeps just the container part for the
    // comparison.
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    EXPECT_GE(seconds, 40.0) << file;
    EXPECT_LE(seconds, 70.0) << file;
    for (const json& chartId : level["chartIds"]) {
      const json chart = Chart(chartId.get<std::string>());
      double last = 0;
      for (const json& line : chart["lines"]) {
        for (const json& note : line["notes"]) {
          // A hold counts up to its end beat, which can lie later than the start of any other
          // note.
          const double end =
              note["type"] == 2 ? note["otherInformations"][0].get<double>() : note["time"].get<double>();
          last = std::max(last, ChartTimeToRealTime(chart, end));
        }
      }
      // The one second of margin is wider than the 0.1 s by which the level ends early, so the
      // last note is still reached.
      EXPECT_GE(seconds, last + 1.0) << chartId;
    }
  }
}

// The song clock and the chart agree: every beat of the chart's tempo map, read from the chart itself,
// falls on a drum hit of the decoded song, across both BPM shifts.
TEST_F(BuiltPackTest, EveryBeatOfTheChartsTempoMapFallsOnADrumHitOfItsSong) {
  for (const json& level : assetList["levels"]) {
    const fs::path file = FileOf(PackKeys::Music(level["musicId"].get<std::string>()), "cueSheet");
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << file;
    // One float per frame is enough because the songs are mono, as the test above requires; with
    // more channels the read would fill frames times channels.
    std::vector<float> samples(static_cast<size_t>(info.frames));
    sf_readf_float(sf, samples.data(), info.frames);
    sf_close(sf);
    // Root mean square of the samples in a stretch given in seconds. The stretch must lie inside
    // the song and span at least one sample, as the sum is divided by the sample count.
    auto rms = [&](double from, double to) {
      double sum = 0;
      const auto a = static_cast<size_t>(from * info.samplerate), b = static_cast<size_t>(to * info.samplerate);
      for (size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
      return std::sqrt(sum / double(b - a));
    };
    const json chart = Chart(level["chartIds"][0].get<std::string>());
    // Running 16 beats past the last shift takes the check through each tempo of the map, the
    // final one included.
    const double lastBeat = chart["bpmShifts"].back()["time"].get<double>() + 16;
    // Beat 0 is left out: it falls at second 0, where there is no earlier sound to compare with.
    for (int beat = 1; beat <= lastBeat; ++beat) {
      const double t = ChartTimeToRealTime(chart, beat);
      // The 10 ms from the beat must be three times as loud as a 10 ms stretch ending 4 ms before
      // it. The test is a ratio, so it does not depend on the song's volume, and the gap keeps an
      // onset that decodes slightly early out of the quiet stretch.
      EXPECT_GT(rms(t, t + 0.01), 3 * rms(t - 0.014, t - 0.004)) << file << " beat " << beat << " at " << t << " s";
    }
  }
}

// The challenge series: the first series, the one the challenge screen shows, holds an explain level
// with hints in song order, a guide, a topic and challenge levels ending with 1008 (the level that lifts
// the main menu's first-batch gating); each level has a valid chart and a song that outlasts it, under
// the keys the challenge mode forms.
TEST_F(BuiltPackTest, TheFirstChallengeSeriesHasEveryKindOfLevelUpTo1008) {
  const json levels = ReadJson(FileOf(PackKeys::kChallengeLevels, "text"));
  ASSERT_TRUE(levels.is_array()) << "no challenge levels";
  std::set<int> firstSeriesTypes, ids;
  std::map<int, json> byId;
  for (const json& level : levels) {
    const int id = level["id"].get<int>();
    EXPECT_TRUE(ids.insert(id).second) << "duplicate challenge level " << id;
    byId[id] = level;
    // Just the first series adds to the set of types, while levels of other series still go
    // through the chart, song and pass rate checks.
    if (level["series"] == 1) firstSeriesTypes.insert(level["type"].get<int>());
    const std::string chartId = level["chartId"].get<std::string>();
    const std::optional<std::string> text = ReadFile(FileOf(PackKeys::ChallengeChart(chartId), "text"));
    ASSERT_TRUE(text) << id;
    EXPECT_EQ(ChartProblems(*text), std::vector<std::string>{}) << id;
    EXPECT_FALSE(FileOf(PackKeys::Music(PackKeys::ChallengeMusicId(chartId)), "cueSheet").empty()) << id;
    const float passRate = level["passRate"].get<float>();
    EXPECT_TRUE(passRate >= 0.0f && passRate <= 1.0f) << id;
  }
  EXPECT_EQ(firstSeriesTypes, (std::set<int>{1, 2, 3, 4}));
  // Asserted before the lookups below, since indexing the map with a missing id would insert an
  // empty value.
  ASSERT_TRUE(byId.count(1008));
  EXPECT_EQ(byId[1008]["series"], 1);
  EXPECT_EQ(byId[1008]["type"], 1);
  // The first demo keys stay: tests and plays without a server name them.
  EXPECT_EQ(byId[1001]["chartId"], "first_steps");
  EXPECT_EQ(byId[1002]["chartId"], "ember_trial");

  ASSERT_EQ(assetList["challengeLevelHints"].size(), 1u);
  const json& hinted = assetList["challengeLevelHints"][0];
  ASSERT_TRUE(byId.count(hinted["id"].get<int>()));
  EXPECT_EQ(byId[hinted["id"].get<int>()]["type"], 3) << "hints belong to the explain level";
  // Starts below zero so that a hint born at second 0 passes; after that each must be strictly
  // later, so two hints at the same time fail.
  double last = -1;
  ASSERT_GE(hinted["hints"].size(), 2u);
  for (const json& hint : hinted["hints"]) {
    EXPECT_GT(hint["bornTime"].get<double>(), last) << "hints are listed in song order";
    last = hint["bornTime"].get<double>();
    EXPECT_GT(hint["lifeTime"].get<double>(), 0.0);
    EXPECT_TRUE(hint["anchor"].contains("x") && hint["pivot"].contains("y"));
  }
}

TEST_F(BuiltPackTest, EachLanguageHasItsLocaleTableAsWrittenInTheSources) {
  for (const char* language : {"zh-Hans", "zh-Hant", "ja", "en"}) {
    const fs::path file = FileOf(PackKeys::LocaleTable(language), "text");
    ASSERT_FALSE(file.empty()) << language;
    // Both files are read as raw bytes, so even a changed line ending counts as a difference.
    EXPECT_EQ(ReadFile(file), ReadFile(Sources() / "locales" / (std::string(language) + ".txt"))) << language;
  }
}

TEST_F(BuiltPackTest, CarriesTheDemoScriptAndGraphAsWrittenInTheSources) {
  for (const auto& [key, source] : {std::pair{"lua.event_stars", "scripts/event_stars.lua"},
                                    std::pair{"graph.event_stars", "graphs/event_stars.json"}}) {
    const fs::path file = FileOf(key, "text");
    ASSERT_FALSE(file.empty()) << key;
    EXPECT_EQ(ReadFile(file), ReadFile(Sources() / source)) << key;
  }
}

TEST(PackWriterTest, WritingThePackAgainGivesByteIdenticalFiles) {
  const fs::path again = fs::path(QV_BINARY_DIR) / "content" / "pack_again";
  // Clears what a stopped run may have left, so that an old file cannot stand in for one this run
  // did not write.
  fs::remove_all(again);
  const PackResult result = WritePack(Sources().string(), again.string(), Font());
  ASSERT_TRUE(result.ok) << result.error;
  std::vector<std::string> files = result.files;
  files.push_back("catalog.json");
  for (const std::string& file : files) {
    const std::optional<std::string> first = ReadFile(BuiltPack() / file), second = ReadFile(again / file);
    ASSERT_TRUE(first && second) << file;
    // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not the whole
    // contents of a binary file.
    EXPECT_TRUE(*first == *second) << file << " differs between two runs";
  }
  fs::remove_all(again);
}

TEST(PackWriterTest, AMissingFontOrSourceDirectoryFailsWithAReason) {
  const fs::path out = fs::path(QV_BINARY_DIR) / "content" / "pack_failed";
  // The two failures are kept apart: first missing sources with a usable font path, then real
  // sources with a missing font, so each error can be tied to its own cause.
  const PackResult noSources = WritePack((fs::path(QV_BINARY_DIR) / "no_such_dir").string(), out.string(), Font());
  EXPECT_FALSE(noSources.ok);
  EXPECT_NE(noSources.error.find("pack.json"), std::string::npos);
  const PackResult noFont = WritePack(Sources().string(), out.string(), "/no/such/font.ttf");
  EXPECT_FALSE(noFont.ok);
  EXPECT_NE(noFont.error.find("font"), std::string::npos);
  // Checked after both runs: the catalogue is the file the fixture opens first, and a failed run
  // must not leave one that makes the directory look like a finished pack.
  EXPECT_FALSE(fs::exists(out / "catalog.json"));
}

}  // namespace
}  // namespace qylvane::content::testing
