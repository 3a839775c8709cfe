// Lines, judge rings, notes and holds of a built level, with the clock and the canvases held still and
// moved by hand, so that every time and floor position is exact.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/line_renderer.h"
#include "engine/render/object_pools.h"
#include "engine/render/render_registry.h"
#include "engine/render/sprite_renderer.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "gameplay/objects/easy_pool.h"
#include "gameplay/objects/easy_pool_child.h"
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

// Lets a test place the level at an exact beat and exact floor positions. Build makes the level
// and At runs one frame; the accessors below find the objects to check by their position in the
// level's lists.
class LinesFixture : public LevelFixture {
 protected:
  // Builds the level and stops the clock, canvas and camera components, so that the test sets the times.
  LevelInformation& Build(InLevel::Chart chart, float speed = 1.0f) {
    LevelInformation& built = BuildLevel(std::move(chart), speed);
    info = &built;
    // A running clock would overwrite the beat set by At, and a running canvas control the floor
    // positions. Only the clock is allowed to be absent here.
    if (built.progressControl) built.progressControl->SetEnabled(false);
    built.canvasControl->SetEnabled(false);
    built.cameraControl->SetEnabled(false);
    return built;
  }

  // One frame at `beats` with every canvas at floor position `floor` (or the given ones).
  void At(float beats, std::vector<float> floors) {
    // Only the beat is set. The times in seconds keep their values, unlike in the other fixtures'
    // steps, so tests that use At must not rely on them.
    info->nowTime = beats;
    CanvasControl& canvases = *info->canvasControl;
    // The canvas control is off, so its work is done here: the floor positions are stored for the
    // components that read them, and each canvas is moved down by floor times note speed. A list
    // shorter than the number of canvases makes at() throw.
    canvases.floorPositions = floors;
    for (size_t i = 0; i < canvases.canvasTransforms.size(); ++i)
      canvases.canvasTransforms[i]->SetLocalPosition({0.0f, -floors.at(i) * info->speed, 0.0f});
    world.Step(kDt);
  }
  void At(float beats, float floor) {
    At(beats, std::vector<float>(info->canvasControl->canvasTransforms.size(), floor));
  }

  // The group is the line's position in the chart, and the index counts the pieces between its
  // points: three points give segments 0 and 1.
  LineInformation& Segment(int group, int index) { return *info->lineControl->lineGroups.at(group)->lines.at(index); }
  LinesGroupInformation& Group(int group) { return *info->lineControl->lineGroups.at(group); }
  NoteInformation& NoteAt(int index) { return *info->noteControl->allNotes.at(index); }

  LevelInformation* info = nullptr;
};

// Renderers drawn now (active and enabled) whose object lies under `object`.
int DrawnUnder(const engine::GameObject& object) {
  // The object itself counts as lying under itself, and the inner loop stops at the first match,
  // so a renderer adds at most one. Renderers borrowed from a pool count as long as they hang
  // under the object.
  int count = 0;
  for (engine::Renderer* renderer : engine::RenderRegistry::Current().renderers()) {
    if (!renderer->isActiveAndEnabled()) continue;
    for (const engine::GameObject* o = &renderer->gameObject(); o; o = o->parent())
      if (o == &object) {
        ++count;
        break;
      }
  }
  return count;
}

InLevel::Chart TwoCanvases(std::vector<Line> lines) {
  InLevel::Chart chart = MakeChart(std::move(lines));
  chart.canvasMoves.push_back(InLevel::CanvasMove{});
  // The chart already has canvas 0, so the added one sits at position 1, and its index is set to
  // match. Points that name canvas 1 need it.
  chart.canvasMoves[1].index = 1;
  return chart;
}

Line Straight(float fromFloor, float toFloor, std::vector<Note> notes = {}) {
  Line line;
  // The line lasts 100 beats whatever its floor range, so with floors 0 to 100 beat and floor run
  // at the same rate. Its x stays 0, so notes on it do not move sideways.
  line.linePoints = {Point(0.0f, 0.0f, fromFloor), Point(100.0f, 0.0f, toFloor)};
  line.notes = std::move(notes);
  return line;
}

using LinesTest = LinesFixture;

TEST_F(LinesTest, ANoteBorrowsItsRendererOnlyOnceItIsWithinTheWindowAhead) {
  // Note speed 2: the window reaches 8 / 2 = 4 floor units ahead.
  Build(MakeChart({Straight(0.0f, 100.0f, {MakeNote(Note::kTap, 1.0f, 3.5f), MakeNote(Note::kTap, 2.0f, 4.5f)})}),
        2.0f);
  At(0.0f, 0.0f);
  // The floor positions 3.5 and 4.5 lie on either side of the limit of 4. Only the first note has
  // a renderer, and that renderer has become a child of the note.
  NoteInformation& inside = NoteAt(0);
  NoteInformation& outside = NoteAt(1);
  EXPECT_TRUE(inside.isActive);
  ASSERT_TRUE(inside.noteRenderers.at(0).poolChild);
  EXPECT_EQ(inside.noteRenderers[0].poolChild->transform().parent(), &inside.transform());
  EXPECT_FALSE(outside.isActive);
  EXPECT_FALSE(outside.noteRenderers.at(0).poolChild);

  // The canvas has moved by 0.75, so the second note is 4.5 - 0.75 = 3.75 ahead and comes into the
  // window.
  At(0.5f, 0.75f);
  EXPECT_TRUE(outside.isActive);
  EXPECT_TRUE(outside.noteRenderers.at(0).poolChild);
}

TEST_F(LinesTest, ASegmentDrawsOnlyWhileOneOfItsEndsIsInsideTheWindow) {
  Line far;
  far.linePoints = {Point(0.0f, 0.0f, 9.0f), Point(1.0f, 0.0f, 10.0f), Point(2.0f, 0.0f, 11.0f)};
  // Colours differ, so the two segments are drawn apart.
  far.linePoints[1].color = {255, 0, 0, 255};
  Build(MakeChart({Straight(0.0f, 1.0f), far}));
  // At speed 1 the window runs from 3 behind to 8 ahead. The far line starts at 9, so its whole
  // group stays off, ring included.
  At(0.0f, 0.0f);
  EXPECT_TRUE(Segment(0, 0).isVisible);
  EXPECT_TRUE(Segment(0, 0).lineRendererPlan.poolChild);
  EXPECT_FALSE(Group(1).groupActive);
  EXPECT_FALSE(Group(1).ringActive);
  EXPECT_FALSE(Segment(1, 0).lineRendererPlan.poolChild);

  At(0.5f, 1.5f);  // window 1.5 - 3 .. 9.5: the far line's first segment starts inside
  EXPECT_TRUE(Group(1).ringActive);
  EXPECT_TRUE(Segment(1, 0).isVisible);
  EXPECT_FALSE(Segment(1, 1).isVisible);
  EXPECT_TRUE(Segment(0, 0).isVisible);

  At(1.0f, 4.5f);  // 1.5 .. 12.5: the near line is behind
  EXPECT_FALSE(Segment(0, 0).isVisible);
  // A segment that leaves the window gives its renderer back and is not merely hidden, so the
  // pointer must be empty.
  EXPECT_FALSE(Segment(0, 0).lineRendererPlan.poolChild);
  EXPECT_FALSE(Group(0).ringActive);
  EXPECT_TRUE(Segment(1, 1).isVisible);

  // The window is -3 to 8 again. The near line has to come back and the far one go, so passing a
  // segment must not retire it for good.
  At(1.0f, 0.0f);  // back again: the canvas may scroll backwards
  EXPECT_TRUE(Segment(0, 0).isVisible);
  EXPECT_FALSE(Segment(1, 1).isVisible);
}

TEST_F(LinesTest, ACrossingSegmentIsRedrawnWithFewerPointsTheShorterItIs) {
  struct Case {
    float length;
    int points;
  };
  // The points are one more than the pieces drawn: a length of 3 is cut into 50 pieces and has 51
  // points. The cases are out of order so that each result comes from its own length and not from
  // the line before it.
  const std::vector<Case> cases{{1.0f, 11}, {2.0f, 21}, {4.0f, 101}, {0.25f, 6}, {3.0f, 51}};
  std::vector<Line> lines;
  for (const Case& c : cases) {
    Line line;
    // The two ends lie on different canvases, which is what makes the segment a crossing one. With
    // both canvases at floor 0, its height equals the floor position of its end.
    line.linePoints = {Point(0.0f, 0.0f, 0.0f, 0), Point(1.0f, 0.0f, c.length, 1)};
    lines.push_back(line);
  }
  Build(TwoCanvases(lines));
  At(0.0f, 0.0f);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].length);
    LineInformation& segment = Segment(static_cast<int>(i), 0);
    ASSERT_EQ(segment._positionCountPlan, cases[i].points);
    // The last planned point must land on the end itself, or a gap would show between this segment
    // and whatever follows it.
    EXPECT_NEAR(segment._positionsPlan.back().y, cases[i].length, 1e-5);
    ASSERT_TRUE(segment.lineRendererPlan.poolChild);
    // The plan alone is not enough: the borrowed renderer must have received the same number of
    // points.
    EXPECT_EQ(segment.lineRendererPlan.poolChild->GetComponent<engine::LineRenderer>()->positionCount(),
              cases[i].points);
  }
}

TEST_F(LinesTest, TheLineColourMovesThePointsColoursByItsAlpha) {
  struct Case {
    uint8_t alpha;
    engine::Color start;
  };
  const engine::Color red{1, 0, 0, 0.5f};
  // The line colour's alpha is the share it takes. 51 / 255 is 0.2, so red falls to 0.8 and blue
  // rises to 0.2; 0 leaves the point's colour as it is and 255 replaces it.
  const std::vector<Case> cases{{0, red}, {255, {0, 0, 1, 0.5f}}, {51, {0.8f, 0, 0.2f, 0.5f}}};
  std::vector<Line> lines;
  for (const Case& c : cases) {
    Line line = Straight(0.0f, 1.0f);
    for (auto& p : line.linePoints) p.color = {255, 0, 0, 128};
    // The key starts and ends with the same colour, so the beat at which the test looks makes no
    // difference.
    line.lineColor = {{{0, 0, 255, c.alpha}, {0, 0, 255, c.alpha}, 0.0f}};
    lines.push_back(line);
  }
  Build(MakeChart(lines));
  At(0.5f, 0.0f);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    auto* renderer = Segment(static_cast<int>(i), 0).lineRendererPlan.poolChild->GetComponent<engine::LineRenderer>();
    const engine::Color got = renderer->startColor();
    EXPECT_NEAR(got.r, cases[i].start.r, 1e-3);
    EXPECT_NEAR(got.b, cases[i].start.b, 1e-3);
    // The opacity stays the point's own, whatever the line colour's alpha is. 128 / 255 is
    // slightly more than the 0.5 in the table, so the exact fraction is used.
    EXPECT_NEAR(got.a, 128 / 255.0f, 1e-6);
  }
}

TEST_F(LinesTest, TheJudgeRingFollowsItsLineAndItsColourKeys) {
  Line line;
  line.linePoints = {Point(0.0f, 0.0f, 0.0f), Point(4.0f, 0.4f, 4.0f), Point(8.0f, 0.4f, 4.0f)};
  line.judgeRingColor = {{{255, 0, 0, 255}, {0, 0, 255, 255}, 0.0f}, {{0, 255, 0, 255}, {0, 255, 0, 255}, 4.0f}};
  Build(MakeChart({line}));

  // Beat 1 and floor 2 are chosen to disagree. The position follows the floor, 2 of 4, so x is
  // half of 0.4; the colour follows the beat, 1 of the 4 beats to the next key. Mixing them up
  // would give 0.1 or an even purple.
  At(1.0f, 2.0f);  // halfway along the first segment by floor position
  LinesGroupInformation& group = Group(0);
  EXPECT_NEAR(group.judgeRingTransform->localPosition().x, 5.625f * 0.2f, 1e-5);
  EXPECT_EQ(group.judgeRingTransform->localPosition().z, -0.5f);
  auto* ring = group.ringRendererPlan.poolChild->GetComponent<engine::SpriteRenderer>();
  EXPECT_NEAR(ring->color().r, 0.75f, 1e-5);  // a quarter of the way from red to blue
  EXPECT_NEAR(ring->color().b, 0.25f, 1e-5);

  // The second segment is flat (one floor position): progress in beats, never a NaN.
  At(6.0f, 4.0f);
  // Beat 6 lies between the second and third points, so the ring has moved on to segment 1.
  // Dividing by that segment's floor range would be dividing by zero.
  EXPECT_EQ(group.nowLineIndex, 1);
  EXPECT_TRUE(std::isfinite(group.judgeRingTransform->localPosition().x));
  EXPECT_NEAR(group.judgeRingTransform->localPosition().x, 5.625f * 0.4f, 1e-5);
  EXPECT_EQ(ring->color().g, 1.0f);

  At(9.0f, 4.0f);  // after the line's last point
  // The ring is made fully transparent once the line is over.
  EXPECT_EQ(ring->color().a, 0.0f);
}

TEST_F(LinesTest, ANoteOnACrossingSegmentRidesBetweenItsTwoCanvases) {
  Line line;
  line.linePoints = {Point(0.0f, 0.0f, 0.0f, 0), Point(4.0f, 0.4f, 4.0f, 1)};
  line.notes = {MakeNote(Note::kTap, 2.0f, 2.0f)};
  Build(TwoCanvases({line}));
  At(0.0f, 0.0f);
  NoteInformation& note = NoteAt(0);
  EXPECT_TRUE(note.isActive);
  // The note at floor 2 is halfway up a segment of height 4, so it takes half of the sideways
  // distance.
  EXPECT_NEAR(note.transform().localPosition().x, 5.625f * 0.4f * 0.5f, 1e-5);
  EXPECT_EQ(note.transform().localPosition().y, 2.0f);

  // The far canvas scrolls twice as fast: the line leans and the note follows it.
  At(1.0f, {1.0f, 2.0f});
  const float height = 4.0f - 2.0f + 1.0f;  // end marker above the segment's start
  EXPECT_NEAR(note.transform().localPosition().x, 5.625f * 0.4f * (2.0f / height), 1e-5);

  // Both canvases at one height: the segment is flat in world y; progress falls back to beats.
  At(1.0f, {0.0f, 4.0f});
  EXPECT_TRUE(std::isfinite(note.transform().localPosition().x));
  EXPECT_NEAR(note.transform().localPosition().x, 5.625f * 0.4f * 0.5f, 1e-5);
}

using PoolsTest = LinesFixture;

TEST_F(PoolsTest, APoolOfAHundredThatLendsAHundredAndOneMakesOneMoreAndKeepsIt) {
  std::vector<Note> notes;
  // The last note is at floor 1, well within the 8 units ahead, so all 101 ask for a renderer in
  // the same frame.
  for (int i = 0; i < 101; ++i) notes.push_back(MakeNote(Note::kTap, i * 0.01f, i * 0.01f));
  Build(MakeChart({Straight(0.0f, 2.0f, notes)}));
  auto& pools = engine::ObjectPools::Current();
  At(0.0f, 0.0f);
  EXPECT_EQ(pools.CreatedCount(LevelScene::kTapPool), 101);
  EXPECT_EQ(pools.IdleCount(LevelScene::kTapPool), 0);
  for (auto& note : info->noteControl->allNotes) note->Disappear();
  // These notes show no miss, so Disappear returns their renderers straight away. The extra one is
  // kept in the pool with the rest and the created count stays put.
  EXPECT_EQ(pools.IdleCount(LevelScene::kTapPool), 101);
  EXPECT_EQ(pools.CreatedCount(LevelScene::kTapPool), 101);
}

TEST_F(PoolsTest, DirtyRenderersAreResetAfterTheFrameOnePerFrame) {
  Build(MakeChart({Straight(0.0f, 2.0f, {MakeNote(Note::kTap, 0.0f, 0.5f), MakeNote(Note::kTap, 0.0f, 1.0f)})}));
  At(0.0f, 0.0f);
  auto& pools = engine::ObjectPools::Current();
  // Read after both notes have borrowed, so each renderer that comes back raises it by one.
  const int idle = pools.IdleCount(LevelScene::kTapPool);
  std::vector<engine::SpriteRenderer*> sprites;
  for (int i = 0; i < 2; ++i) {
    NoteInformation& note = NoteAt(i);
    sprites.push_back(note.noteRenderers[0].poolChild->GetComponent<engine::SpriteRenderer>());
    note.SendRendererEvent(EasyPoolChild::kMissedEvent);
    EXPECT_TRUE(note.noteRenderers[0].poolChild->GetComponent<EasyPoolChild>()->dirty);
    // The notes stay inside the window, so once marked destroyed they must not borrow again in the
    // frames below, or the idle counts would not add up.
    note.destroyed = true;
    note.Disappear();
  }
  // Both renderers have left their notes but wait in the list of dirty ones. A pool that took them
  // back now would lend them out still looking missed.
  EXPECT_EQ(EasyPool::Current().DirtyCount(), 2);
  EXPECT_EQ(pools.IdleCount(LevelScene::kTapPool), idle);
  EXPECT_LT(sprites[0]->color().a, 1.0f);  // still showing its miss

  At(0.0f, 0.0f);
  EXPECT_EQ(pools.IdleCount(LevelScene::kTapPool), idle + 1);
  // The first one handed in is the first one reset. It is white again and back in its pool, while
  // the second keeps its look for one more frame.
  EXPECT_EQ(sprites[0]->color(), engine::Color::White());
  EXPECT_LT(sprites[1]->color().a, 1.0f);
  At(0.0f, 0.0f);
  EXPECT_EQ(pools.IdleCount(LevelScene::kTapPool), idle + 2);
  EXPECT_EQ(EasyPool::Current().DirtyCount(), 0);
}

TEST_F(PoolsTest, AMissedNoteShowsItsMissThenGivesItsRendererBackForGood) {
  Build(MakeChart({Straight(0.0f, 100.0f, {MakeNote(Note::kTap, 1.0f, 1.0f)})}));
  auto& pools = engine::ObjectPools::Current();
  At(0.0f, 0.0f);
  NoteInformation& note = NoteAt(0);
  ASSERT_TRUE(note.isActive);
  const int idle = pools.IdleCount(LevelScene::kTapPool);
  auto* sprite = note.noteRenderers[0].poolChild->GetComponent<engine::SpriteRenderer>();
  note.SendRendererEvent(EasyPoolChild::kMissedEvent);
  At(1.0f, 1.0f);
  EXPECT_LT(sprite->color().a, 1.0f) << "the miss shows first";
  EXPECT_GE(DrawnUnder(note.gameObject()), 1);

  // Once the miss has played, the renderer is back in its pool and the note is not shown again.
  for (int frame = 0; frame < 64; ++frame) At(1.0f, 1.0f);
  EXPECT_EQ(DrawnUnder(note.gameObject()), 0);
  EXPECT_EQ(pools.IdleCount(LevelScene::kTapPool), idle + 1);
  // The note has already given its renderer up, so a later call must find nothing to return.
  // Returning it twice would let the pool lend one renderer to two notes.
  note.Disappear();
  EXPECT_EQ(pools.IdleCount(LevelScene::kTapPool), idle + 1) << "a renderer given back is not given back twice";
  // The canvas scrolls back and the note is ahead again, inside the window, but a missed note must
  // stay gone.
  At(1.0f, 0.5f);
  EXPECT_EQ(DrawnUnder(note.gameObject()), 0);
}

TEST_F(PoolsTest, OverALongPlayOfMissedNotesThePoolsMakeNoMoreThanIsShownAtOnce) {
  // 40 s of taps and holds, ten a second, none of them touched: every one is missed.
  std::vector<Note> notes;
  for (int i = 0; i < 400; ++i) {
    // A fifth of a beat is a tenth of a second. The last note is at beat 81.8, or 40.9 s, so
    // playing to 43 s leaves about two seconds for its miss to finish.
    const float beat = 2.0f + i * 0.2f;
    // Each fifth note is a hold of a tenth of a beat, which makes 320 taps and 80 holds. The floor
    // positions are half the beat, that is, the time in seconds.
    if (i % 5 == 4)
      notes.push_back(MakeNote(Note::kHold, beat, beat / 2, {beat + 0.1f, 0.0f, (beat + 0.1f) / 2}));
    else
      notes.push_back(MakeNote(Note::kTap, beat, beat / 2));
  }
  ServeSong(60.0);
  // Uses BuildLevel and not Build, so the clock, the canvases and the camera keep running and the
  // level plays as it would with a song.
  LevelInformation& built = BuildLevel(MakeChart({Straight(0.0f, 100.0f, notes)}));
  ASSERT_TRUE(rig.PlayTo(43.0, 64 * 60));
  auto& pools = engine::ObjectPools::Current();
  for (const char* pool : {LevelScene::kTapPool, LevelScene::kHoldHeadPool, LevelScene::kHoldBodyPool}) {
    SCOPED_TRACE(pool);
    EXPECT_EQ(pools.CreatedCount(pool), EasyPool::kDefaultPoolSize) << "the prepared renderers were enough";
    // The idle count shows that no renderer was left on a note or in the dirty list. The created
    // count alone would not tell, as long as the losses stayed within the prepared ones.
    EXPECT_EQ(pools.IdleCount(pool), pools.CreatedCount(pool)) << "every renderer is back";
  }
  for (auto& ref : built.noteControl->allNotes) EXPECT_EQ(DrawnUnder(ref->gameObject()), 0);
}

using HoldsTest = LinesFixture;

TEST_F(HoldsTest, AHoldsBodyReachesItsEndThenItIsPinnedToTheRingUntilItEnds) {
  // Speed 2: the head at floor 1 sits 2 units up its canvas, the end at floor 3 sits 6 units up.
  Build(MakeChart({Straight(0.0f, 100.0f, {MakeNote(Note::kHold, 1.0f, 1.0f, {3.0f, 0.0f, 3.0f})})}), 2.0f);
  At(0.0f, 0.0f);
  NoteInformation& hold = NoteAt(0);
  ASSERT_TRUE(hold.isActive);
  // The body spans the floor distance times the speed: (3 - 1) * 2 = 4.
  EXPECT_NEAR(hold.holdLine->localScale().y, 4.0f, 1e-5);

  At(1.0f, 1.0f);  // reached: pinned to the ring at the judge line
  LinesGroupInformation& group = Group(0);
  EXPECT_TRUE(hold.isStaticNote);
  EXPECT_EQ(hold.transform().parent(), group.judgeRingTransform.Get());
  // On being reached, the hold moves from the waiting list to the running one, so it is in exactly
  // one of them.
  EXPECT_EQ(info->holdControl->runningHoldNotes.size(), 1u);
  EXPECT_TRUE(info->holdControl->holdNotes.empty());
  At(2.0f, 2.0f);
  // The head stays at the ring, so only the rest of the way counts: (3 - 2) * 2 = 2.
  EXPECT_NEAR(hold.holdLine->localScale().y, 2.0f, 1e-5);

  // The end at beat 3 is already past. The length stops at 0 instead of turning negative, and the
  // hold leaves the running list.
  At(3.5f, 3.5f);
  EXPECT_EQ(hold.holdLine->localScale().y, 0.0f);
  EXPECT_TRUE(info->holdControl->runningHoldNotes.empty());
}

TEST_F(HoldsTest, AHoldThatEndedGivesItsRenderersBackAndIsNoLongerDrawn) {
  Build(MakeChart({Straight(0.0f, 100.0f, {MakeNote(Note::kHold, 1.0f, 1.0f, {3.0f, 0.0f, 3.0f})})}), 2.0f);
  auto& pools = engine::ObjectPools::Current();
  At(0.0f, 0.0f);
  NoteInformation& hold = NoteAt(0);
  ASSERT_TRUE(hold.isActive);
  EXPECT_GT(DrawnUnder(hold.gameObject()), 0);
  // Taken while the hold has its head and body on loan, so one of each should come back.
  const int heads = pools.IdleCount(LevelScene::kHoldHeadPool);
  const int bodies = pools.IdleCount(LevelScene::kHoldBodyPool);
  At(1.0f, 1.0f);
  At(3.5f, 3.5f);  // ended
  // The hold ends in the frame before; the counts are read after one further frame, by which time
  // both renderers must be home.
  At(4.0f, 4.0f);
  EXPECT_EQ(pools.IdleCount(LevelScene::kHoldHeadPool), heads + 1);
  EXPECT_EQ(pools.IdleCount(LevelScene::kHoldBodyPool), bodies + 1);
  At(8.0f, 8.0f);
  EXPECT_EQ(DrawnUnder(hold.gameObject()), 0) << "nothing of it stays on the judge ring";
}

TEST_F(HoldsTest, AHoldLetGoEarlyStaysOnItsCanvasAndPlaysItsMiss) {
  Build(MakeChart({Straight(0.0f, 100.0f, {MakeNote(Note::kHold, 1.0f, 1.0f, {3.0f, 0.0f, 3.0f})})}), 2.0f);
  At(0.0f, 0.0f);
  At(1.0f, 1.0f);
  NoteInformation& hold = NoteAt(0);
  ASSERT_TRUE(hold.isStaticNote);
  // Taken while the hold is pinned to the ring, to compare with its place after it is let go.
  const engine::Vector3 before = hold.transform().position();
  // Marks the hold as let go with 1.5 beats still to run. The next frame has to notice it, take
  // the hold off the ring and start its miss.
  hold.missed = true;
  At(1.5f, 1.5f);
  // Its parent is the canvas again, and the position is compared in world space because the change
  // of parent must not make the hold jump.
  EXPECT_EQ(hold.transform().parent(), info->canvasControl->canvasTransforms.at(0).Get());
  EXPECT_TRUE(info->holdControl->runningHoldNotes.empty());
  EXPECT_TRUE(hold.noteRenderers[0].poolChild->GetComponent<EasyPoolChild>()->dirty);
  // Let go where it was; it scrolls down with its canvas from then on.
  EXPECT_NEAR(hold.transform().position().y, before.y, 1e-5);
  At(2.0f, 2.0f);
  // The canvas moves on by 0.5 floor units at speed 2, so the hold goes down by 1 with it.
  EXPECT_NEAR(hold.transform().position().y, before.y - 0.5f * 2.0f, 1e-5);
}

}  // namespace
}  // namespace qylvane::testing
