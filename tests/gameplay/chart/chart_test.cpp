/*
 * Checks how charts are read, given defaults, written, mirrored and validated, with one complete
 * JSON text, kChart, as the base. With swaps one piece of that text, so a variant differs from a
 * valid chart in a single place, and Chart::Read turns a text into either a chart or an error
 * message. The record tests compare the values that come out; the validity tests check acceptance,
 * or which error is given. Variants are found by plain text search, so the spelling and spacing
 * inside kChart matter: changing a fragment there means changing the cases that look for it.
 */
#include "gameplay/chart/chart.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/json_reader.h"
#include "engine/text/json_writer.h"

namespace {

using qylvane::InLevel::Chart;
using qylvane::InLevel::KeyPoint;

// Two canvases, one line with a tap, a drag and a hold ending on canvas 1, and the keys every list needs.
const char* kChart = R"({
  "fileVersion": 3, "songsName": "Test Song", "bPM": 120, "offset": 0.25,
  "themes": [{"colorsList": [{"r":10,"g":20,"b":30,"a":255}, {"r":1,"g":2,"b":3,"a":4}, {"r":0,"g":0,"b":0,"a":0}]}],
  "challengeTimes": [{"checkPoint": 1, "start": 4, "end": 8, "transTime": 0.9}],
  "bpmShifts": [{"time": 0, "value": 1, "easeType": 0, "floorPosition": 0},
                {"time": 8, "value": 2, "easeType": 0, "floorPosition": 4}],
  "canvasMoves": [
    {"index": 0, "xPositionKeyPoints": [{"time": 0, "value": 0.1, "easeType": 3, "floorPosition": 0}],
     "speedKeyPoints": [{"time": 0, "value": 2, "easeType": 0, "floorPosition": 0}]},
    {"index": 1, "xPositionKeyPoints": [{"time": 0, "value": -0.2, "easeType": 18, "floorPosition": 0}],
     "speedKeyPoints": [{"time": 0, "value": 1, "easeType": 0, "floorPosition": 0}]}],
  "cameraMove": {"scaleKeyPoints": [], "xPositionKeyPoints": [{"time": 2, "value": 0.3, "easeType": 5, "floorPosition": 0}]},
  "lines": [{
    "linePoints": [
      {"time": 0, "xPosition": -0.25, "color": {"r":255,"g":0,"b":0,"a":255}, "easeType": 1, "canvasIndex": 0, "floorPosition": 0},
      {"time": 4, "xPosition": 0.25, "color": {"r":0,"g":255,"b":0,"a":255}, "easeType": 0, "canvasIndex": 1, "floorPosition": 4}],
    "notes": [
      {"type": 0, "time": 1, "floorPosition": 1, "otherInformations": []},
      {"type": 1, "time": 2, "floorPosition": 2},
      {"type": 2, "time": 3, "floorPosition": 3, "otherInformations": [5, 1, 5.5]}],
    "judgeRingColor": [{"startColor": {"r":1,"g":1,"b":1,"a":1}, "endColor": {"r":2,"g":2,"b":2,"a":2}, "time": 0}],
    "lineColor": []
  }],
  "editorOnly": {"zoom": 3}
})";

// The full chart with one piece of text replaced.
std::string With(std::string_view from, std::string_view to) {
  // Only the first match is replaced, so a fragment that occurs several times must carry enough of
  // its surroundings to pick the right one. The point ease case searches for the easeType together
  // with the canvasIndex key after it for this reason.
  std::string text = kChart;
  size_t at = text.find(from);
  // Without this check a fragment that is no longer in kChart would leave the text unchanged, and
  // an acceptance case would pass while testing nothing but the full chart.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ChartRecords, AFullChartReadsIntoEveryField) {
  auto result = Chart::Read(kChart);
  // ASSERT ends the test here, because the chart can only be taken from a result that is ok.
  ASSERT_TRUE(result.ok()) << result.error();
  const Chart& c = *result;
  EXPECT_EQ(c.fileVersion, 3);
  EXPECT_EQ(c.songsName, "Test Song");
  EXPECT_EQ(c.bPM, 120.0f);
  EXPECT_EQ(c.offset, 0.25f);
  ASSERT_EQ(c.themes.size(), 1u);
  // The four channels differ, so a mix-up in the order r, g, b, a would show.
  EXPECT_EQ(c.themes[0].colorsList[1], (engine::Color32{1, 2, 3, 4}));
  EXPECT_EQ(c.challengeTimes.at(0).transTime, 0.9f);
  // KeyPoint lists its fields as time, value, easeType, floorPosition: beat 8, tempo value 2, ease
  // 0, floor position 4.
  EXPECT_EQ(c.bpmShifts.at(1), (KeyPoint{8, 2, 0, 4}));
  EXPECT_EQ(c.canvasMoves.at(1).xPositionKeyPoints.at(0).easeType, 18);
  // A list written as [] stays empty; only a missing key brings in the default key point, which
  // the next test checks.
  EXPECT_TRUE(c.cameraMove.scaleKeyPoints.empty());
  EXPECT_EQ(c.cameraMove.xPositionKeyPoints.at(0).value, 0.3f);
  const auto& line = c.lines.at(0);
  EXPECT_EQ(line.linePoints.at(1).color, (engine::Color32{0, 255, 0, 255}));
  EXPECT_EQ(line.linePoints.at(1).canvasIndex, 1);
  // The drag in kChart has no otherInformations key at all, and that reads as an empty list.
  EXPECT_TRUE(line.notes.at(1).otherInformations.empty());
  EXPECT_EQ(line.notes.at(2).otherInformations, (std::vector<float>{5, 1, 5.5f}));
  EXPECT_EQ(line.judgeRingColor.at(0).endColor, (engine::Color32{2, 2, 2, 2}));
}

// Each {} in the text makes one element with no keys, so the fields of points, notes and colour
// entries show their own defaults, while the keys left out of the chart itself show the defaults
// of whole lists.
TEST(ChartRecords, MissingKeysKeepTheDocumentedDefaults) {
  engine::JsonReader reader;
  auto result =
      reader.Read<Chart>(R"({"bPM": 100, "lines": [{"linePoints": [{}], "notes": [{}], "lineColor": [{}]}]})");
  ASSERT_TRUE(result.ok()) << result.error();
  const Chart& c = *result;
  ASSERT_EQ(c.themes.size(), 2u);
  // A dark field rather than a white one, under which the lines would not show.
  EXPECT_EQ(c.themes[1].colorsList,
            (std::vector<engine::Color32>{{20, 24, 40, 255}, {0, 192, 255, 255}, {0, 192, 255, 255}}));
  // The default is one challenge time, not an empty list, and its transTime of 0.5 differs from
  // the 0.9 that kChart sets.
  ASSERT_EQ(c.challengeTimes.size(), 1u);
  EXPECT_EQ(c.challengeTimes[0].transTime, 0.5f);
  EXPECT_EQ(c.bpmShifts, (std::vector<KeyPoint>{{0, 1, 0, 0}}));
  ASSERT_EQ(c.canvasMoves.size(), 1u);
  // Position lists default to one key of value 0, speed and scale lists to one key of value 1.
  // Swapping the two would stop the canvas or shrink the camera's scale to nothing.
  EXPECT_EQ(c.canvasMoves[0].xPositionKeyPoints, (std::vector<KeyPoint>{{0, 0, 0, 0}}));
  EXPECT_EQ(c.canvasMoves[0].speedKeyPoints, (std::vector<KeyPoint>{{0, 1, 0, 0}}));
  EXPECT_EQ(c.cameraMove.scaleKeyPoints, (std::vector<KeyPoint>{{0, 1, 0, 0}}));
  EXPECT_EQ(c.cameraMove.xPositionKeyPoints, (std::vector<KeyPoint>{{0, 0, 0, 0}}));
  // Default colours are opaque black: alpha is 255, not 0 like the other channels.
  EXPECT_EQ(c.lines[0].linePoints[0].color, (engine::Color32{0, 0, 0, 255}));
  EXPECT_EQ(c.lines[0].notes[0].type, 0);
  EXPECT_EQ(c.lines[0].lineColor[0].startColor, (engine::Color32{0, 0, 0, 255}));
  EXPECT_TRUE(c.lines[0].judgeRingColor.empty());
}

TEST(ChartRecords, AWrittenChartReadsBackEqual) {
  auto chart = Chart::Read(kChart);
  ASSERT_TRUE(chart.ok());
  std::string text = engine::WriteJson(*chart);
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test. It pins the order of the written keys: themes follows songsName directly, although
  // kChart has bPM and offset between them.
  EXPECT_EQ(text.rfind(R"({"fileVersion":3,"songsName":"Test Song","themes":)", 0), 0u) << text;
  auto back = Chart::Read(text);
  ASSERT_TRUE(back.ok()) << back.error();
  // Charts are compared rather than texts, so numbers such as 0.1 must be written with enough
  // digits to read back as the same float.
  EXPECT_EQ(*back, *chart);
}

TEST(ChartRecords, MirrorTwiceRestoresTheChart) {
  Chart chart = *Chart::Read(kChart);
  // Mirror changes the chart it is called on, so the original is kept for the comparisons below.
  Chart mirrored = chart;
  mirrored.Mirror();
  // Mirroring flips the sign of an x position: -0.25 becomes 0.25 here, canvas 1 goes from -0.2 to
  // 0.2 and the camera from 0.3 to -0.3.
  EXPECT_EQ(mirrored.lines[0].linePoints[0].xPosition, 0.25f);
  EXPECT_EQ(mirrored.canvasMoves[1].xPositionKeyPoints[0].value, 0.2f);
  EXPECT_EQ(mirrored.cameraMove.xPositionKeyPoints[0].value, -0.3f);
  // Everything that is not an x position stays.
  EXPECT_EQ(mirrored.bpmShifts, chart.bpmShifts);
  EXPECT_EQ(mirrored.canvasMoves[0].speedKeyPoints, chart.canvasMoves[0].speedKeyPoints);
  EXPECT_EQ(mirrored.lines[0].notes, chart.lines[0].notes);
  mirrored.Mirror();
  // Flipping a sign twice loses no precision, so exact equality is expected.
  EXPECT_EQ(mirrored, chart);
}

TEST(ChartValidity, TextsThatAreNoPlayableChartAreRejected) {
  // The name identifies a failing case in the output. The errorPart is matched anywhere in the
  // message, so it pins the place or reason that matters and leaves the rest of the wording free.
  struct Case {
    std::string name;
    std::string text;
    std::string errorPart;
  };
  // "{}" fails on its length alone, while "{ }" is one character longer and gets as far as the
  // tempo check. Hold ends are rounded before the lookup: 1.5 gives 2 and -1.6 gives -1, and
  // neither is a canvas. Renaming canvas 1 to index 7 still leaves two canvases, so that case
  // shows that points find a canvas by its index value and not by its place in the list.
  const Case cases[] = {
      {"two characters", "{}", "too short"},
      {"empty", "", "too short"},
      {"not JSON", "this is not a chart", "not JSON"},
      {"cut off", std::string(kChart).substr(0, 200), "not JSON"},
      {"null", "null", "null"},
      {"wrong types", With(R"("bPM": 120)", R"("bPM": "fast")"), "bPM"},
      {"no bPM", "{ }", "below 1"},
      {"bPM 0.5", With(R"("bPM": 120)", R"("bPM": 0.5)"), "below 1"},
      {"tempo value 0", With(R"("time": 8, "value": 2)", R"("time": 8, "value": 0)"), "bpmShifts[1]: tempo value is 0"},
      {"note type 3", With(R"("type": 1)", R"("type": 3)"), "lines[0].notes[1]: type 3"},
      {"note type -1", With(R"("type": 0)", R"("type": -1)"), "lines[0].notes[0]: type -1"},
      {"hold with two informations", With("[5, 1, 5.5]", "[5, 1]"), "lines[0].notes[2]: hold without"},
      {"hold with none", With(R"("type": 0, "time": 1)", R"("type": 2, "time": 1)"), "lines[0].notes[0]: hold without"},
      {"hold ending on a missing canvas", With("[5, 1, 5.5]", "[5, 1.5, 5.5]"), "hold end names no canvas"},
      {"hold ending on a negative canvas", With("[5, 1, 5.5]", "[5, -1.6, 5.5]"), "hold end names no canvas"},
      {"hold ending on a huge canvas", With("[5, 1, 5.5]", "[5, 3e38, 5.5]"), "hold end names no canvas"},
      {"point on a missing canvas", With(R"("canvasIndex": 1)", R"("canvasIndex": 2)"),
       "lines[0].linePoints[1]: canvasIndex 2"},
      {"point on a negative canvas", With(R"("canvasIndex": 0)", R"("canvasIndex": -1)"), "canvasIndex -1"},
      {"canvas id matching no point", With(R"("index": 1)", R"("index": 7)"), "canvasIndex 1 names no canvas"},
      {"point ease 19", With(R"("easeType": 1, "canvasIndex")", R"("easeType": 19, "canvasIndex")"),
       "linePoints[0]: easeType 19"},
      {"canvas ease 99", With(R"("easeType": 18)", R"("easeType": 99)"),
       "canvasMoves[1].xPositionKeyPoints[0]: easeType 99"},
      {"camera ease -1", With(R"("easeType": 5)", R"("easeType": -1)"), "cameraMove.xPositionKeyPoints[0]"},
      {"canvas without speed keys",
       With(R"("speedKeyPoints": [{"time": 0, "value": 2, "easeType": 0, "floorPosition": 0}])",
            R"("speedKeyPoints": [])"),
       "canvasMoves[0]: no speedKeyPoints"},
      {"camera without x keys",
       With(R"("xPositionKeyPoints": [{"time": 2, "value": 0.3, "easeType": 5, "floorPosition": 0}])",
            R"("xPositionKeyPoints": [])"),
       "cameraMove: no xPositionKeyPoints"},
  };
  for (const Case& c : cases) {
    auto result = Chart::Read(c.text);
    // EXPECT lets the loop go on, so one run reports every case that fails.
    EXPECT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error().find(c.errorPart), std::string::npos) << c.name << " -> " << result.error();
  }
}

TEST(ChartValidity, EdgeValuesThatThePlayerHandlesAreAccepted) {
  // These sit just inside the limits tested above: bPM 1 against 0.5, and ease 18 against 19. A
  // hold may carry more than three informations, here a fourth of 99. The last text renames the
  // real shift list to "unused" and puts an empty one in its place, so a chart without tempo
  // shifts is accepted.
  const std::string texts[] = {
      With(R"("bPM": 120)", R"("bPM": 1)"),
      // Rounded by adding 0.5 and truncating, -0.9 still names canvas 0 and 1.4 canvas 1.
      With("[5, 1, 5.5]", "[5, -0.9, 5.5]"),
      With("[5, 1, 5.5]", "[5, 1.4, 5.5, 99]"),
      // Tempo and speed keys carry an unused easeType, which is not checked.
      With(R"("time": 8, "value": 2, "easeType": 0)", R"("time": 8, "value": 2, "easeType": 40)"),
      // An empty scale list leaves the camera's scale alone.
      With(R"("scaleKeyPoints": [])",
           R"("scaleKeyPoints": [{"time": 0, "value": 1, "easeType": 18, "floorPosition": 0}])"),
      With(R"("bpmShifts": [)", R"("bpmShifts": [], "unused": [)"),
  };
  for (const std::string& text : texts) {
    auto result = Chart::Read(text);
    EXPECT_TRUE(result.ok()) << result.error();
  }
}

}  // namespace
