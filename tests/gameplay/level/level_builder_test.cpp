/*
 * Builds levels from small charts made by hand and checks the scene objects that come out: how
 * segments are sampled and merged, which segment and parent a note gets, the order and times
 * handed to the judge, and the settings of the run. Nearly every test goes from chart to
 * BuildLevel to the returned LevelInformation, whose controls lead to the built lines, notes and
 * canvases; the last one loads the scene by name instead. The judge order is also compared with a
 * plain exchange sort kept here as a model, which takes the notes in the order they were built.
 */
#include "gameplay/level/level_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/audio/addressable_audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_render_assets.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/objects/hold_control.h"
#include "gameplay/objects/line_control.h"
#include "gameplay/objects/line_information.h"
#include "gameplay/objects/lines_group_information.h"
#include "gameplay/objects/note_control.h"
#include "gameplay/objects/note_information.h"
#include "tests/gameplay/level_fixture.h"

namespace qylvane::testing {
namespace {

using InLevel::Line;
using InLevel::Note;

// Point i lies at beat i, x 0 and floor floors[i], so n floors give n - 1 segments. Notes may lie
// beyond the last point's beat.
Line StraightLine(std::vector<float> floors, std::vector<Note> notes = {}) {
  Line line;
  for (size_t i = 0; i < floors.size(); ++i) line.linePoints.push_back(Point(static_cast<float>(i), 0.0f, floors[i]));
  line.notes = std::move(notes);
  return line;
}

// The pointers are borrowed from the level and are valid just as long as its segments are. An
// unknown group makes at() throw.
std::vector<LineInformation*> Segments(LevelInformation& info, int group = 0) {
  std::vector<LineInformation*> out;
  for (auto& s : info.lineControl->lineGroups.at(group)->lines) out.push_back(s.Get());
  return out;
}

using LevelControlTest = LevelFixture;

TEST_F(LevelControlTest, StaticSegmentsAreSampledMoreCoarselyTheShorterTheyAre) {
  struct Case {
    float length;
    int points;
  };
  const std::vector<Case> cases{{1.5f, 51}, {0.125f, 6}, {0.375f, 11}, {0.75f, 21}, {4.0f, 101}};
  std::vector<Line> lines;
  // One line per case gives each length its own group, so no two segments can merge and change the
  // sample counts.
  for (const Case& c : cases) lines.push_back(StraightLine({0.0f, c.length}));
  LevelInformation& info = BuildLevel(MakeChart(lines));

  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].length);
    LineInformation& segment = *Segments(info, static_cast<int>(i)).at(0);
    EXPECT_TRUE(segment.lineIsStatic);
    ASSERT_EQ(segment._positionCountPlan, cases[i].points);
    ASSERT_EQ(segment._positionsPlan.size(), static_cast<size_t>(cases[i].points));
    EXPECT_EQ(segment._positionsPlan.front().y, 0.0f);
    // The last sample has to reach the full length whatever the number of points; a coarser step
    // must not cut the segment short.
    EXPECT_FLOAT_EQ(segment._positionsPlan.back().y, cases[i].length);
  }
}

TEST_F(LevelControlTest, ConsecutiveStaticSegmentsOfOneColourMergeIntoTheFirstSegmentsRun) {
  LevelInformation& info = BuildLevel(MakeChart({StraightLine({0.0f, 0.125f, 0.25f, 0.375f})}));
  auto segments = Segments(info);
  ASSERT_EQ(segments.size(), 3u);

  LineInformation& head = *segments[0];
  EXPECT_FALSE(head.asData);
  EXPECT_TRUE(segments[1]->asData);
  EXPECT_TRUE(segments[2]->asData);
  EXPECT_TRUE(head.hasEndLine);
  EXPECT_EQ(head.endLineInformation.Get(), segments[2]);
  // Three segments of 6 samples give 18. The joints are kept twice: the first segment fills 0 to 5
  // and ends at 0.125, and the second starts at index 6 with 0.125 again.
  ASSERT_EQ(head._positionsPlan.size(), 18u);
  // Each segment's samples continue from the run's last point.
  EXPECT_FLOAT_EQ(head._positionsPlan[6].y, 0.125f);
  EXPECT_FLOAT_EQ(head._positionsPlan[12].y, 0.25f);
  EXPECT_FLOAT_EQ(head._positionsPlan[17].y, 0.375f);
}

TEST_F(LevelControlTest, AColourChangeStartsANewRun) {
  Line line = StraightLine({0.0f, 0.125f, 0.25f, 0.375f});
  // Point 2 is both the end of segment 1 and the start of segment 2, so this one change touches
  // two segments.
  line.linePoints[2].color = {255, 0, 0, 255};
  LevelInformation& info = BuildLevel(MakeChart({line}));
  auto segments = Segments(info);
  ASSERT_EQ(segments.size(), 3u);
  // Segment 1 runs from black to red and segment 2 starts red: neither may join a run.
  EXPECT_FALSE(segments[1]->asData);
  EXPECT_FALSE(segments[2]->asData);
  EXPECT_FALSE(segments[0]->hasEndLine);
  // The head keeps just its own 6 samples, as nothing was merged into it.
  EXPECT_EQ(segments[0]->_positionsPlan.size(), 6u);
}

TEST_F(LevelControlTest, NotesBelongToTheSegmentWhoseStartTheyReachAndTheLastSegmentTakesTheRest) {
  const std::vector<Note> notes{MakeNote(Note::kTap, -0.5f, 0.0f), MakeNote(Note::kTap, 0.0f, 0.0f),
                                MakeNote(Note::kTap, 1.0f, 1.0f), MakeNote(Note::kTap, 2.0f, 2.0f),
                                MakeNote(Note::kTap, 3.0f, 3.0f)};
  // A line with a single point has no segment, so its note has nowhere to go and is not built.
  Line single;
  single.linePoints = {Point(0.0f, 0.0f, 0.0f)};
  single.notes = {MakeNote(Note::kTap, 0.0f, 0.0f)};
  LevelInformation& info = BuildLevel(MakeChart({StraightLine({0.0f, 1.0f, 2.0f}, notes), single}));

  auto segments = Segments(info);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_TRUE(info.lineControl->lineGroups.at(1)->lines.empty());
  auto& all = info.noteControl->allNotes;
  // Six notes go in and four come out: the one at -0.5 lies before the first point and the one on
  // the single-point line has no segment. The note at 1.0 goes to the segment that starts there,
  // and 2.0 and 3.0 fall to the last one.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0]->noteData.time, 0.0f);
  EXPECT_EQ(all[0]->lineInformation.Get(), segments[0]);
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(all[i]->noteData.time);
    EXPECT_EQ(all[i]->lineInformation.Get(), segments[1]);
    EXPECT_EQ(all[i]->gameObject().parent(), &segments[1]->gameObject());
  }
}

TEST_F(LevelControlTest, ATapIsJudgedBeforeAHoldAtTheSameTime) {
  // The hold is listed before the tap at the same beat, and the drag at 0.5 after both, so neither
  // the rule for ties nor the order by time can pass by keeping the chart's order.
  const std::vector<Note> notes{MakeNote(Note::kHold, 1.0f, 1.0f, {2.0f, 0.0f, 2.0f}), MakeNote(Note::kTap, 1.0f, 1.0f),
                                MakeNote(Note::kDrag, 0.5f, 0.5f), MakeNote(Note::kTap, 1.5f, 1.5f)};
  LevelInformation& info = BuildLevel(MakeChart({StraightLine({0.0f, 4.0f}, notes)}));
  auto& judged = info.noteJudgeControl->notes;
  ASSERT_EQ(judged.size(), 4u);
  EXPECT_EQ(judged[0]->noteData.type, Note::kDrag);
  EXPECT_EQ(judged[1]->noteData.type, Note::kTap);
  EXPECT_EQ(judged[1]->noteData.time, 1.0f);
  EXPECT_EQ(judged[2]->noteData.type, Note::kHold);
  EXPECT_EQ(judged[3]->noteData.time, 1.5f);
}

// The judge's order as the exchange sort makes it from the order the notes were built in.
std::vector<NoteInformation*> ExchangeSorted(std::vector<NoteInformation*> notes) {
  for (size_t i = 0; i + 1 < notes.size(); ++i) {
    // j starts at i, so a hold is also compared with itself and swapped in place, which changes
    // nothing.
    for (size_t j = i; j < notes.size(); ++j) {
      const Note& a = notes[i]->noteData;
      const Note& b = notes[j]->noteData;
      // A hold in slot i gives way to any note within the tolerance, even a slightly later one or
      // another hold: a hold at 1.0 goes behind a tap at 1.0000002. This is no strict ordering, so
      // std::sort cannot take it as a comparator, and among ties the result depends on the order
      // the notes came in.
      if (a.time > b.time || (std::abs(a.time - b.time) < 0.000001f && a.type == Note::kHold))
        std::swap(notes[i], notes[j]);
    }
  }
  return notes;
}

struct JudgeOrderCase {
  const char* name;
  // The time of note k (on line k % 3) in beats; every fourth note is a hold.
  float (*time)(int k);
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const JudgeOrderCase& c, std::ostream* os) { *os << c.name; }

class JudgeOrderTest : public LevelFixture, public ::testing::WithParamInterface<JudgeOrderCase> {};

TEST_P(JudgeOrderTest, TheJudgeOrderIsTheExchangeSortsOfTheNotesAsBuilt) {
  std::vector<std::vector<Note>> notes(3);
  for (int k = 0; k < 120; ++k) {
    float t = GetParam().time(k);
    // k % 4 == 3 makes 30 of the 120 notes holds of a quarter beat, and k % 3 puts 40 notes on
    // each line.
    notes[k % 3].push_back(k % 4 == 3 ? MakeNote(Note::kHold, t, t, {t + 0.25f, 0.0f, t + 0.25f})
                                      : MakeNote(Note::kTap, t, t));
  }
  std::vector<Line> lines;
  // The line's two points are at beats 0 and 1, yet later notes are still built, because the last
  // segment takes whatever follows it.
  for (auto& n : notes) lines.push_back(StraightLine({0.0f, 64.0f}, n));
  LevelInformation& info = BuildLevel(MakeChart(lines));

  std::vector<NoteInformation*> built;
  for (auto& ref : info.noteControl->allNotes) built.push_back(ref.Get());
  std::vector<NoteInformation*> judged;
  for (auto& ref : info.noteJudgeControl->notes) judged.push_back(ref.Get());
  ASSERT_EQ(judged.size(), 120u);
  // Pointers are compared, so two notes with equal times in exchanged places fail the test.
  EXPECT_EQ(judged, ExchangeSorted(built));
}

// 37 and 53 share no factor with 120, so k * 37 % 120 and k * 53 % 120 visit each value once and
// no two times are equal. In the last case k = 7 is moved from 2.75 to 3.0, where k = 84 already
// is, which makes one tie between a hold and a tap.
INSTANTIATE_TEST_SUITE_P(
    Charts, JudgeOrderTest,
    ::testing::Values(JudgeOrderCase{"AllApartWithLinesOutOfStep",
                                     [](int k) { return static_cast<float>((k * 37) % 120) * 0.125f; }},
                      JudgeOrderCase{"ChordsAcrossLines", [](int k) { return static_cast<float>(k / 3) * 0.5f; }},
                      JudgeOrderCase{"NearTiesWithinTheTolerance",
                                     [](int k) {
                                       // The five offsets reach at most 8e-7, below the 1e-6
                                       // tolerance, so the 30 notes of a group count as tied
                                       // although their times differ slightly.
                                       return 1.0f + static_cast<float>(k % 5) * 2e-7f +
                                              static_cast<float>(k / 30) * 0.5f;
                                     }},
                      JudgeOrderCase{"OneTieAmongNotesApart",
                                     [](int k) { return k == 7 ? 3.0f : static_cast<float>((k * 53) % 120) * 0.25f; }}),
    [](const ::testing::TestParamInfo<JudgeOrderCase>& info) { return std::string(info.param.name); });

TEST_F(LevelControlTest, HoldsCountTwoComboUnitsAndNotesGetTheirTimesInSeconds) {
  std::vector<Note> notes;
  for (int i = 0; i < 10; ++i) notes.push_back(MakeNote(Note::kTap, i * 0.5f, i * 0.5f));
  for (int i = 0; i < 3; ++i) notes.push_back(MakeNote(Note::kHold, 6.0f + i, 6.0f + i, {6.5f + i, 0.0f, 6.5f + i}));
  LevelInformation& info = BuildLevel(MakeChart({StraightLine({0.0f, 16.0f}, notes)}));

  // 10 taps count one each and 3 holds two each: 10 + 3 * 2 = 16.
  EXPECT_EQ(info.allComboNum, 16);
  auto& judged = info.noteJudgeControl->notes;
  ASSERT_EQ(judged.size(), 13u);
  // 120 BPM: a beat is half a second.
  EXPECT_EQ(judged[1]->realTime, 0.25f);
  // judged[10] is the first hold, after the ten taps: beat 6 is 3.0 s and its end at beat 6.5 is
  // 3.25 s.
  EXPECT_EQ(judged[10]->realTime, 3.0f);
  EXPECT_EQ(judged[10]->holdEndRealTime, 3.25f);
  EXPECT_EQ(info.holdControl->holdNotes.size(), 3u);
}

TEST_F(LevelControlTest, AHoldEndMarkerSitsOnTheCanvasItNamesAtItsFloorPosition) {
  InLevel::Chart chart =
      MakeChart({StraightLine({0.0f, 4.0f}, {MakeNote(Note::kHold, 1.0f, 1.0f, {2.0f, 1.0f, 3.0f})})});
  chart.canvasMoves.push_back(InLevel::CanvasMove{});
  // The chart already has its first canvas, so the added one is entry 1, the canvas that the
  // hold's end names.
  chart.canvasMoves[1].index = 1;
  LevelInformation& info = BuildLevel(chart, 2.0f);

  NoteInformation& hold = *info.holdControl->holdNotes.at(0);
  ASSERT_TRUE(hold.holdEndFlag);
  EXPECT_EQ(hold.holdEndFlag->parent(), info.canvasControl->canvasTransforms.at(1).Get());
  // At speed 2 the end's floor 3 becomes 6 and the head's floor 1 becomes 2.
  EXPECT_EQ(hold.holdEndFlag->localPosition().y, 6.0f);
  EXPECT_EQ(hold.gameObject().transform().localPosition().y, 2.0f);
}

TEST_F(LevelControlTest, ACrossingSegmentGetsAnEndMarkerAndOnlyItsInnerNotesMove) {
  Line line;
  line.linePoints = {Point(0.0f, -0.25f, 0.0f, 0), Point(2.0f, 0.25f, 4.0f, 1)};
  // The three notes cover the three cases of a segment that runs from canvas 0 to canvas 1: at its
  // start, halfway, and at its end.
  line.notes = {MakeNote(Note::kTap, 0.0f, 0.0f), MakeNote(Note::kTap, 1.0f, 2.0f), MakeNote(Note::kDrag, 2.0f, 4.0f)};
  InLevel::Chart chart = MakeChart({line, StraightLine({0.0f, 1.0f})});
  chart.canvasMoves.push_back(InLevel::CanvasMove{});
  chart.canvasMoves[1].index = 1;
  LevelInformation& info = BuildLevel(chart);

  LineInformation& segment = *Segments(info).at(0);
  EXPECT_FALSE(segment.lineIsStatic);
  ASSERT_EQ(info.lineControl->dynamicLines.size(), 1u);
  EXPECT_EQ(info.lineControl->dynamicLines[0].Get(), &segment);
  ASSERT_TRUE(segment.endTransform);
  EXPECT_EQ(segment.endTransform->parent(), info.canvasControl->canvasTransforms.at(1).Get());
  EXPECT_EQ(segment.endTransform->localPosition().x, 0.25f * LevelInformation::kSceneWidth);
  EXPECT_EQ(segment.endTransform->localPosition().y, 4.0f);

  auto& all = info.noteControl->allNotes;
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->gameObject().parent(), &segment.gameObject());
  // A note at the very end hangs on the end marker and so follows canvas 1, while one at the start
  // stays with the segment. Neither needs placing of its own, so the list checked next holds just
  // the note in between.
  EXPECT_EQ(all[2]->gameObject().parent(), &segment.endTransform->gameObject());
  ASSERT_EQ(info.noteControl->notes.size(), 1u);
  EXPECT_EQ(info.noteControl->notes[0].Get(), all[1].Get());
}

TEST_F(LevelControlTest, AFlatSegmentPlacesItsNotesByTimeInsteadOfDividingByZero) {
  Line flat;
  // With equal floors the share (floor - start) / (end - start) would divide by zero. The first
  // segment still spans beats 0 to 2, so beat 1 is halfway; the second spans no time either.
  flat.linePoints = {Point(0.0f, 0.0f, 1.0f), Point(2.0f, 0.5f, 1.0f), Point(2.0f, 0.5f, 1.0f)};
  flat.notes = {MakeNote(Note::kTap, 1.0f, 1.0f), MakeNote(Note::kTap, 2.0f, 1.0f)};
  LevelInformation& info = BuildLevel(MakeChart({flat}));

  auto& all = info.noteControl->allNotes;
  ASSERT_EQ(all.size(), 2u);
  const engine::Vector3 halfway = all[0]->gameObject().transform().localPosition();
  // Half of the way times x 0.5 times the scene width of 5.625 gives 1.40625.
  EXPECT_FLOAT_EQ(halfway.x, 0.5f * 0.5f * LevelInformation::kSceneWidth);
  EXPECT_EQ(halfway.y, 0.0f);
  // The last segment is flat in floor and in time: the note sits at its start.
  const engine::Vector3 atEnd = all[1]->gameObject().transform().localPosition();
  EXPECT_EQ(atEnd.x, 0.0f);
  EXPECT_FALSE(std::isnan(atEnd.y));
}

TEST_F(LevelControlTest, TheRunsSettingsAreTakenFromTheControllersParameters) {
  InLevel::Chart chart = MakeChart({StraightLine({0.0f, 1.0f}, {MakeNote(Note::kTap, 0.5f, 0.5f)})});
  // Entry 1 of the first theme's colours is what the outside material is checked for below; 255
  // becomes 1 there.
  chart.themes[0].colorsList[1] = {255, 0, 0, 255};
  LevelInformation& info = BuildLevel(chart, 4.0f, 0.25f);

  EXPECT_EQ(controller->levelInformation.Get(), &info);
  EXPECT_TRUE(info.loadOver);
  EXPECT_EQ(info.speed, 4.0f);
  // 0.25 goes in and 0.23 comes out: the build takes 0.02 off the given offset.
  EXPECT_FLOAT_EQ(info.offset, 0.23f);
  EXPECT_EQ(info.songId, "song");
  EXPECT_EQ(info.audioSource->clipKey, "music.song.ogg");
  EXPECT_EQ(info.judgeTime, 0.09f);
  EXPECT_EQ(info.normalPerfectJudgeTimeInChallengeTime, 0.11f);
  EXPECT_EQ(info.maxPerfectJudgeTimeInChallengeTime, 0.05f);
  EXPECT_EQ(info.badTime, 0.125f);
  EXPECT_EQ(info.sceneWidth, 5.625f);
  EXPECT_TRUE(info.challengeCompletely);
  EXPECT_EQ(LevelRenderAssets::Current().noteOutsideMaterial->properties.GetColor(engine::Renderer::kColorProperty),
            (engine::Color{1, 0, 0, 1}));
  // Speed stretches the floor axis: the note half a floor unit up sits 2 units up.
  EXPECT_EQ(info.noteControl->allNotes.at(0)->gameObject().transform().localPosition().y, 2.0f);
  EXPECT_EQ(info.canvasControl->canvasTransforms.size(), 1u);
  EXPECT_EQ(info.cameraControl->cameraMoveData, chart.cameraMove);
}

TEST_F(LevelControlTest, TheLevelSceneLoadsByNameWithTheContentUnderTheCameraRig) {
  engine::GameObject& controllerObject = world.Create("controller");
  controller = &controllerObject.AddComponent<TestModeController>();
  // The parameters are filled in before LoadScene, because the build reads the chart from the
  // controller.
  controller->LevelParams.chart = MakeChart({StraightLine({0.0f, 1.0f})});
  ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(LevelScene::kName));
  // The level is looked up after one step, when the scene has become the active one and its
  // content is built.
  world.Step(kDt);

  auto roots = engine::SceneLoader::Current().RootObjects(engine::SceneLoader::Current().activeScene());
  engine::GameObject* level = nullptr;
  for (auto* r : roots)
    if (r->name() == "Level") level = r;
  ASSERT_NE(level, nullptr);
  LevelInformation& info = *level->GetComponent<LevelInformation>();
  EXPECT_TRUE(info.loadOver);
  EXPECT_EQ(info.canvasControl->gameObject().parent(), &info.cameraControl->gameObject());
  EXPECT_EQ(info.cameraControl->gameObject().parent(), level);
  EXPECT_EQ(info.cameraControl->transform().localPosition().y, LevelScene::kRigY);
  // The line group hangs two levels below the camera rig, with one object between them, hence the
  // double parent().
  EXPECT_EQ(info.lineControl->lineGroups.at(0)->gameObject().parent()->parent(), &info.cameraControl->gameObject());
  EXPECT_NE(engine::Camera::main(), nullptr);
}

}  // namespace
}  // namespace qylvane::testing
