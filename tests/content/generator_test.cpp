// The generator's pieces on small inline cases: the tempo map, floor positions, note patterns, the
// synthesised beat, and the source reader's refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/gen/chart_builder.h"
#include "content/gen/level_source.h"
#include "content/gen/song_synth.h"
#include "content/gen/tempo_map.h"
#include "tests/content/chart_rules.h"

namespace qylvane::content::testing {
namespace {

TEST(TempoMapTest, ShiftsStartAtTheSecondTheirPredecessorReaches) {
  const TempoMap tempo(120, {{0, 1, 0}, {8, 2, 0}});
  EXPECT_DOUBLE_EQ(tempo.Shifts()[1].second, 4.0);
  EXPECT_DOUBLE_EQ(tempo.BeatToSecond(4), 2.0);
  EXPECT_DOUBLE_EQ(tempo.BeatToSecond(10), 4.5);
  EXPECT_DOUBLE_EQ(tempo.SecondToBeat(5), 12.0);
  EXPECT_DOUBLE_EQ(tempo.SecondToBeat(3), 6.0);
  EXPECT_DOUBLE_EQ(tempo.BeatToSecond(-2), -1.0);  // before the first shift: extrapolated from it
  EXPECT_DOUBLE_EQ(tempo.BpmAt(9), 240.0);
}

TEST(TempoMapTest, AMapWithoutAShiftAtBeatZeroGetsOne) {
  const TempoMap tempo(100, {{16, 2, 0}});
  ASSERT_EQ(tempo.Shifts().size(), 2u);
  EXPECT_DOUBLE_EQ(tempo.Shifts()[1].second, 9.6);
}

// 120 BPM doubling at beat 8 (second 4); the canvas scrolls 1 unit/s, then 2 from beat 4 (second 2).
LevelSource SmallLevel() {
  LevelSource s;
  s.id = "small";
  s.title = "Small";
  s.bpm = 120;
  s.shifts = {{0, 1, 0}, {8, 2, 0}};
  s.lengthBeats = 16;
  s.firstNoteBeat = 2;
  s.lastNoteBeat = 12;
  s.canvases = {{{{0, 0, 0}}, {{0, 1, 0}, {4, 2, 0}}}, {{{0, 0.1, 0}}, {{0, 1, 0}}}};
  s.cameraX = {{0, 0, 0}};
  LineSource line;
  line.canvases = {0};
  line.xs = {0};
  line.eases = {0};
  line.every = 4;
  line.toBeat = 16;
  LineSource crossing = line;
  crossing.canvases = {0, 1};
  s.lines = {line, line, crossing};
  s.themes = {{{255, 255, 255, 255}, {0, 192, 255, 255}, {0, 192, 255, 255}}};
  return s;
}

TEST(ChartBuilderTest, FloorPositionsFollowTheTempoShiftsAndSpeedChanges) {
  const LevelSource level = SmallLevel();
  const TempoMap tempo = level.Tempo();
  const CanvasFloor floor(tempo, level.canvases[0].speed);
  EXPECT_DOUBLE_EQ(floor.At(2), 1.0);
  EXPECT_DOUBLE_EQ(floor.At(4), 2.0);
  EXPECT_DOUBLE_EQ(floor.At(8), 6.0);
  EXPECT_DOUBLE_EQ(floor.At(10), 7.0);  // beat 10 is second 4.5
  EXPECT_EQ(floor.KeyFloors(), (std::vector<double>{0, 2}));
}

TEST(ChartBuilderTest, APatternPlacesOneNotePerStepOnTheLinesItsLettersName) {
  LevelSource level = SmallLevel();
  const ChartSource chart{"EZ", 1, "", 2, 1.5, "T d. H X"};
  const std::vector<BuiltNote> notes = PlaceNotes(level, chart);
  // Steps at beats 2, 4, 6, 8, 10 (12 is the end); the rest at 6 places nothing.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].line, 0);
  EXPECT_EQ(notes[0].type, 0);
  EXPECT_EQ(notes[1].line, 1);
  EXPECT_EQ(notes[1].type, 1);
  EXPECT_DOUBLE_EQ(notes[1].beat, 4);
  EXPECT_EQ(notes[2].type, 2);
  EXPECT_DOUBLE_EQ(notes[2].beat, 8);
  EXPECT_DOUBLE_EQ(notes[2].endBeat, 9.5);
  EXPECT_EQ(notes[3].line, 2);
  EXPECT_DOUBLE_EQ(notes[3].beat, 10);
}

TEST(ChartBuilderTest, ABuiltChartIsValidAndItsNotesSitOnTheirSegmentsCanvas) {
  const LevelSource level = SmallLevel();
  const json chart = json::parse(BuildChart(level, {"EZ", 1, "", 2, 1.5, "T dX H"}).dump());
  EXPECT_EQ(ChartProblems(chart.dump()), std::vector<std::string>{});
  const json& hold = chart["lines"][0]["notes"][1];
  EXPECT_EQ(hold["type"], 2);
  EXPECT_DOUBLE_EQ(hold["floorPosition"].get<double>(), 6.0);
  EXPECT_DOUBLE_EQ(hold["otherInformations"][2].get<double>(), 6.75);  // beat 9.5 is second 4.375
  // The crossing line's points alternate canvases 0, 1, 0, ...: its segment from beat 4 to 8 starts on
  // canvas 1, which scrolls at 1 unit/s, so the note at beat 6 (second 3) has floor 3, not canvas 0's 4.
  const json& crossingNote = chart["lines"][2]["notes"][0];
  EXPECT_EQ(NoteCanvas(chart["lines"][2], 6), 1);
  EXPECT_DOUBLE_EQ(crossingNote["floorPosition"].get<double>(), 3.0);
}

TEST(ChartRulesTest, TheRulesRejectEachKindOfBrokenChart) {
  const LevelSource level = SmallLevel();
  const json good = json::parse(BuildChart(level, {"EZ", 1, "", 2, 1.5, "T d. H X"}).dump());
  struct Case {
    const char* name;
    void (*breakIt)(json&);
  };
  const Case cases[] = {
      {"bPM below 1", [](json& c) { c["bPM"] = 0.5; }},
      {"note type outside 0..2", [](json& c) { c["lines"][0]["notes"][0]["type"] = 3; }},
      {"hold without its three otherInformations",
       [](json& c) { c["lines"][0]["notes"][1]["otherInformations"].erase(2); }},
      {"a line point names no canvas", [](json& c) { c["lines"][0]["linePoints"][1]["canvasIndex"] = 2; }},
      {"a hold end names no canvas", [](json& c) { c["lines"][0]["notes"][1]["otherInformations"][1] = 1.6; }},
      {"tempo value 0", [](json& c) { c["bpmShifts"][1]["value"] = 0; }},
      {"easeType out of range in a line point", [](json& c) { c["lines"][0]["linePoints"][0]["easeType"] = 19; }},
  };
  for (const Case& c : cases) {
    json broken = good;
    c.breakIt(broken);
    const std::vector<std::string> problems = ChartProblems(broken.dump());
    EXPECT_NE(std::find(problems.begin(), problems.end(), c.name), problems.end()) << c.name;
  }
  EXPECT_FALSE(ChartProblems("{}").empty());
  EXPECT_FALSE(ChartProblems("not json").empty());
}

TEST(SongSynthTest, DrumHitsStartOnTheBeatsOfTheTempoMapAcrossAShift) {
  const TempoMap tempo(120, {{0, 1, 0}, {4, 2, 0}});
  SongSpec spec;
  spec.lengthBeats = 12;
  spec.tonal = false;
  const std::vector<float> samples = SongSynth::Render(spec, tempo);
  auto peak = [&](double from, double to) {
    float m = 0;
    for (auto i = static_cast<size_t>(from * SongSynth::kSampleRate);
         i < static_cast<size_t>(to * SongSynth::kSampleRate) && i < samples.size(); ++i) {
      m = std::max(m, std::abs(samples[i]));
    }
    return m;
  };
  for (int beat = 1; beat < 12; ++beat) {
    const double t = tempo.BeatToSecond(beat);  // 0.5 s apart, then 0.25 s from second 2
    EXPECT_GT(peak(t, t + 0.01), 0.3) << "beat " << beat;
    EXPECT_LT(peak(t - 0.03, t - 0.002), 0.05) << "silence before beat " << beat;
  }
  EXPECT_NEAR(samples.size() / double(SongSynth::kSampleRate), tempo.BeatToSecond(12) + SongSynth::kTail, 0.001);
}

TEST(LevelSourceTest, BrokenSourcesAreRefusedWithAReason) {
  EXPECT_EQ(ParseLevelSource("{").error, "not JSON");
  const SourceResult missing = ParseLevelSource(R"({"id": "x"})");
  EXPECT_FALSE(missing.level);
  EXPECT_FALSE(missing.error.empty());
}

// A real source with one field broken per case: each must be refused, never built. A pattern of
// blanks only would make the note placer loop for ever; a line ending before it starts has no points
// for its notes to sit on; a spacing too small for the line's length overflows the point count.
TEST(LevelSourceTest, SourcesTheBuilderCannotFinishAreRefused) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/content/levels/emberline.json");
  std::stringstream text;
  text << in.rdbuf();
  const json good = json::parse(text.str());
  ASSERT_TRUE(ParseLevelSource(good.dump()).level) << ParseLevelSource(good.dump()).error;
  const std::vector<std::pair<const char*, std::function<void(json&)>>> cases = {
      {"blank pattern", [](json& j) { j["charts"][0]["pattern"] = "  \n "; }},
      {"line ending before its start",
       [](json& j) {
         j["lines"][0]["fromBeat"] = 8.0;
         j["lines"][0]["toBeat"] = 4.0;
       }},
      {"spacing overflowing the point count", [](json& j) { j["lines"][0]["every"] = 1e-300; }},
  };
  for (const auto& [name, breakIt] : cases) {
    json broken = good;
    breakIt(broken);
    const SourceResult result = ParseLevelSource(broken.dump());
    EXPECT_FALSE(result.level) << name;
    EXPECT_FALSE(result.error.empty()) << name;
  }
}

}  // namespace
}  // namespace qylvane::content::testing
