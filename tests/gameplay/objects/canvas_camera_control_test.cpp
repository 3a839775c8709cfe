/*
 * Steps a built level to chosen chart times and checks where the canvases and the camera rig end
 * up, then checks key lookup and the fit of the scene root separately. The level tests fill a
 * chart's key lists, build the level from it, move the clock's times through StepAt and read the
 * components' fields and transforms after that one frame. Some tests also step backwards, which
 * shows where a component keeps state between frames. The timeline and fit tests need no level and
 * call the functions directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_system.h"
#include "gameplay/chart/key_point_timeline.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/level/ui_control.h"
#include "gameplay/objects/camera_control.h"
#include "gameplay/objects/canvas_control.h"
#include "tests/gameplay/level_fixture.h"

namespace qylvane::testing {
namespace {

using InLevel::KeyPoint;

// Takes the floor position before the ease, the reverse of KeyPoint's own field order, because
// tests set a floor far more often than an ease. Swapping the two in the initializer would still
// compile.
KeyPoint Key(float time, float value, float floor = 0.0f, int ease = 0) { return KeyPoint{time, value, ease, floor}; }

class MotionTest : public LevelFixture {
 protected:
  // Runs one frame at chart time `beat` (the clock's times set by hand, as the clock would).
  void StepAt(LevelInformation& info, float beat) {
    // Beats and seconds must move together: at 120 BPM beat 4 is 2 seconds. Setting only one of
    // them would give the components two different times in the same frame.
    info.nowTime = beat;
    info.nowRealTime = info.nowSyncedTime = beat * 0.5f;
    world.Step(kDt);
  }
};

TEST_F(MotionTest, CanvasesScrollAtTheirKeysSpeedPerSecondAndExtrapolateBeforeTheFirstKey) {
  InLevel::Chart chart = MakeChart({});
  // The second key's floor position has to agree with the first key's speed: 2 units a second for
  // 4 beats, or 2 seconds, gives floor 4. From there the speed is 0.5, so beat 6, one second
  // later, is at 4.5.
  chart.canvasMoves[0].speedKeyPoints = {Key(0, 2), Key(4, 0.5f, 4)};
  InLevel::CanvasMove late;
  late.index = 1;
  // The only key is at beat 2 with floor 1 and speed 1. Beat 0 is one second earlier, so the same
  // speed run backwards gives 1 - 1 = 0, and beat 1 gives 0.5.
  late.speedKeyPoints = {Key(2, 1, 1)};
  chart.canvasMoves.push_back(late);
  LevelInformation& info = BuildLevel(chart, 2.0f);
  CanvasControl& canvases = *info.canvasControl;

  struct Case {
    float beat;
    float first;
    float second;
  };
  // 120 BPM: a beat is half a second. At a key's own time the key before it still applies.
  const std::vector<Case> cases{
      {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 1.0f}, {4.0f, 4.0f, 2.0f}, {6.0f, 4.5f, 3.0f}, {1.0f, 1.0f, 0.5f}};
  // The last case goes back from beat 6 to beat 1. A floor position added up frame by frame would
  // fail there; it has to be worked out from the time and the current key.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beat);
    StepAt(info, c.beat);
    EXPECT_FLOAT_EQ(canvases.floorPositions[0], c.first);
    EXPECT_FLOAT_EQ(canvases.floorPositions[1], c.second);
    // The canvas moves down by its floor position at the note speed.
    EXPECT_FLOAT_EQ(canvases.canvasTransforms[0]->localPosition().y, -c.first * 2.0f);
    EXPECT_FLOAT_EQ(canvases.canvasTransforms[1]->localPosition().y, -c.second * 2.0f);
  }
  // The last step was at beat 1, so the speed is the first key's 2 again and not the 0.5 that
  // applied at beat 6.
  EXPECT_FLOAT_EQ(canvases.floorSpeeds[0], 2.0f);
}

TEST_F(MotionTest, CanvasesSlideBetweenTheirXKeysAndSwitchAtOnceBetweenKeysAtOneTime) {
  InLevel::Chart chart = MakeChart({});
  // The two keys at beat 2 make a jump: the slide from beat 0 ends at 0.25 and the next one starts
  // at -0.25. Their order in the list decides which is the end and which is the start.
  chart.canvasMoves[0].xPositionKeyPoints = {Key(0, 0), Key(2, 0.25f), Key(2, -0.25f), Key(4, 0.25f)};
  LevelInformation& info = BuildLevel(chart);
  CanvasControl& canvases = *info.canvasControl;

  struct Case {
    float beat;
    float x;  // fraction of the scene width
  };
  // Beat 2 itself still gives the end of the first slide, 0.25. At 2.03125 the second slide is
  // 0.03125 / 2 = 0.015625 of the way from -0.25 to 0.25, which is -0.2421875. Beat 8 is past the
  // last key and holds its value.
  const std::vector<Case> cases{{0.0f, 0.0f}, {1.0f, 0.125f}, {2.0f, 0.25f}, {2.03125f, -0.2421875f},
                                {3.0f, 0.0f}, {8.0f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beat);
    StepAt(info, c.beat);
    EXPECT_NEAR(canvases.xPositions[0], c.x * LevelInformation::kSceneWidth, 1e-5f);
    EXPECT_NEAR(canvases.canvasTransforms[0]->localPosition().x, c.x * LevelInformation::kSceneWidth, 1e-5f);
  }
}

TEST_F(MotionTest, TheCameraRigZoomsAndPansOppositeToTheChartsCamera) {
  InLevel::Chart chart = MakeChart({});
  chart.cameraMove.scaleKeyPoints = {Key(0, 1), Key(4, 2)};
  chart.cameraMove.xPositionKeyPoints = {Key(0, 0), Key(4, 0.25f)};
  LevelInformation& info = BuildLevel(chart);
  CameraControl& camera = *info.cameraControl;
  engine::Transform& rig = camera.transform();

  struct Case {
    float beat;
    float scale;
    float x;  // the chart's camera x, fraction of the scene width
  };
  // Both key lists run from beat 0 to beat 4, so beat 3 is three quarters along: scale 1.75 and x
  // 0.1875. Beat 6 checks that the last keys hold.
  const std::vector<Case> cases{
      {0.0f, 1.0f, 0.0f}, {2.0f, 1.5f, 0.125f}, {3.0f, 1.75f, 0.1875f}, {4.0f, 2.0f, 0.25f}, {6.0f, 2.0f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beat);
    StepAt(info, c.beat);
    const float xPosition = -c.x * LevelInformation::kSceneWidth;
    EXPECT_FLOAT_EQ(camera.scale, c.scale);
    EXPECT_FLOAT_EQ(camera.xPosition, xPosition);
    EXPECT_FLOAT_EQ(rig.localScale().x, c.scale);
    EXPECT_FLOAT_EQ(rig.localScale().y, c.scale);
    // The pan is multiplied by the zoom, since the rig's position is not affected by its own
    // scale. At beat 2 the rig is moved by -0.125 * 1.5 = -0.1875 of the scene width.
    EXPECT_FLOAT_EQ(rig.localPosition().x, xPosition * c.scale);
    EXPECT_FLOAT_EQ(rig.localPosition().y, LevelScene::kRigY);
  }
}

TEST_F(MotionTest, TheCameraKeepsItsStoredKeyWhenTimeIsBeforeEveryKeyWhileCanvasesUseKeyZero) {
  InLevel::Chart chart = MakeChart({});
  chart.cameraMove.scaleKeyPoints = {Key(2, 1), Key(4, 2)};
  chart.cameraMove.xPositionKeyPoints = {Key(2, 0), Key(4, 0.25f)};
  // The canvas gets the same x keys as the camera, so any difference at the end comes from how the
  // two components pick a key and not from the chart.
  chart.canvasMoves[0].xPositionKeyPoints = {Key(2, 0), Key(4, 0.25f)};
  LevelInformation& info = BuildLevel(chart);
  CameraControl& camera = *info.cameraControl;

  StepAt(info, 1.0f);
  EXPECT_EQ(camera._scaleKeyPointsIndex, 0);
  EXPECT_FLOAT_EQ(camera.scale, 1.0f);
  StepAt(info, 5.0f);
  EXPECT_EQ(camera._scaleKeyPointsIndex, 1);
  // Time back before every key (a restart of the times): the camera stays on its last key.
  StepAt(info, 1.0f);
  // The index from beat 5 survives the step back to beat 1, so the scale stays at key 1's value of
  // 2. The result therefore depends on the frames before it, unlike that of the canvas, which
  // gives key 0's value at the same beat.
  EXPECT_EQ(camera._scaleKeyPointsIndex, 1);
  EXPECT_EQ(camera._xPositionKeyPointsIndex, 1);
  EXPECT_FLOAT_EQ(camera.scale, 2.0f);
  EXPECT_FLOAT_EQ(camera.xPosition, -0.25f * LevelInformation::kSceneWidth);
  EXPECT_FLOAT_EQ(info.canvasControl->xPositions[0], 0.0f);
}

TEST_F(MotionTest, ACameraWithoutScaleKeysLeavesTheRigsScaleAlone) {
  InLevel::Chart chart = MakeChart({});
  chart.cameraMove.scaleKeyPoints.clear();
  chart.cameraMove.xPositionKeyPoints = {Key(0, 0.125f)};
  LevelInformation& info = BuildLevel(chart);
  engine::Transform& rig = info.cameraControl->transform();
  // The scale is set after the build so that nothing in the build can overwrite it, and it differs
  // from 1 so that a write by the camera would show.
  rig.SetLocalScale({0.5f, 0.5f, 0.5f});
  StepAt(info, 1.0f);
  EXPECT_FLOAT_EQ(rig.localScale().x, 0.5f);
  // The pan uses the component's own scale, which nothing drives.
  EXPECT_FLOAT_EQ(rig.localPosition().x, -0.125f * LevelInformation::kSceneWidth);
}

TEST_F(MotionTest, NothingMovesBeforeTheLevelIsBuilt) {
  InLevel::Chart chart = MakeChart({});
  chart.canvasMoves[0].speedKeyPoints = {Key(0, 2)};
  LevelInformation& info = BuildLevel(chart);
  // Clearing the flag after the build leaves all components in place, so only the flag can hold
  // them back. With it set, beat 2 is one second at speed 2 and the floor position would be 2.
  info.loadOver = false;
  StepAt(info, 2.0f);
  EXPECT_FLOAT_EQ(info.canvasControl->floorPositions[0], 0.0f);
  EXPECT_FLOAT_EQ(info.canvasControl->canvasTransforms[0]->localPosition().y, 0.0f);
}

TEST_F(MotionTest, CanvasesFollowTheLevelClockAndStandStillWhileItIsPaused) {
  ServeSong(8.0);
  InLevel::Chart chart = MakeChart({});
  chart.canvasMoves[0].speedKeyPoints = {Key(0, 2)};
  LevelInformation& info = BuildLevel(chart);
  CanvasControl& canvases = *info.canvasControl;
  // The frame limit ends the loop if the clock never starts; the assertion after it then fails
  // instead of the test hanging.
  for (int frame = 0; frame < 1000 && info.nowRealTime <= 0.5f; ++frame) Step();
  ASSERT_GT(info.nowRealTime, 0.5f);
  // Two floor units per second of song time, on the clock's own times.
  EXPECT_NEAR(canvases.floorPositions[0], 2.0f * info.nowRealTime, 1e-4f);

  info.progressControl->Play(false);
  Step();
  const float paused = canvases.floorPositions[0];
  // The chart time is pushed on by hand while paused. The floor position must stay as it was read
  // after the pause, through four more frames.
  info.nowTime += 1.0f;
  StepFrames(4);
  EXPECT_FLOAT_EQ(canvases.floorPositions[0], paused);
}

TEST(KeyPointTimelineTest, KeysAtOneTimeHoldTheirValueInsteadOfDividingByZero) {
  const std::vector<KeyPoint> keys{Key(2, 0.25f), Key(2, -0.25f)};
  // A key counts as current only once the time is past it, so at exactly 2.0 there is none and the
  // result is -1. At 2.5 both keys have passed and the later one in the list wins.
  EXPECT_EQ(InLevel::KeyPointTimeline::CurrentKey(keys, 2.0f), -1);
  EXPECT_EQ(InLevel::KeyPointTimeline::CurrentKey(keys, 2.5f), 1);
  // The camera's stored key 0 with its next key at the same time.
  EXPECT_FLOAT_EQ(InLevel::KeyPointTimeline::EasedValue(keys, 0, 1.0f), 0.25f);
  // Key 1 is the last key, so there is no next key to ease towards and its own value is returned.
  EXPECT_FLOAT_EQ(InLevel::KeyPointTimeline::EasedValue(keys, 1, 3.0f), -0.25f);
}

TEST(UIControlTest, TheSceneRootIsFittedToTheScreensAspect) {
  struct Case {
    float aspect;
    float scale;
    float down;
  };
  const float wide = UIControl::kWideAspect;
  // The scale is the aspect divided by 0.5625, up to the wide limit: 0.45 gives 0.8 and 0.6 gives
  // about 1.067. Only screens wider than 9:16 also move the root down, for 0.6 by 0.0375 * 64 / 9,
  // about 0.267.
  const std::vector<Case> cases{
      {0.5625f, 1.0f, 0.0f},                                            // 9:16
      {0.75f, UIControl::kWideScale, (wide - 0.5625f) * 64.0f / 9.0f},  // 3:4 tablet
      {0.45f, 0.8f, 0.0f},                                              // 9:20, narrower
      {0.6f, 0.6f * 5.0f / 2.8125f, (0.6f - 0.5625f) * 64.0f / 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aspect);
    engine::testing::TestWorld world;
    engine::GameObject& root = world.Create("Level");
    // The root starts at height 1 and not 0, which shows that Fit lowers it from where it stands
    // instead of setting a fixed height.
    root.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    UIControl& fit = world.Create("fit").AddComponent<UIControl>();
    fit.gameSceneCanvas = &root.transform();
    fit.Fit(c.aspect);
    EXPECT_FLOAT_EQ(root.transform().localScale().x, c.scale);
    EXPECT_FLOAT_EQ(root.transform().localScale().y, c.scale);
    EXPECT_FLOAT_EQ(root.transform().localScale().z, 1.0f);
    EXPECT_NEAR(root.transform().position().y, 1.0f - c.down, 1e-6f);
  }
}

TEST_F(MotionTest, TheLevelSceneFitsItsRootToTheScreenWhenItStarts) {
  // The size has to be set before the build, because the scene fits its root when it starts. 1536
  // by 2048 is an aspect of 0.75, the tablet case of the test above.
  engine::Runtime::Current().Get<engine::CanvasSystem>().SetScreenSize({1536, 2048});
  LevelInformation& info = BuildLevel(MakeChart({}));
  ASSERT_TRUE(info.uIControl);
  EXPECT_FLOAT_EQ(root->transform().localScale().x, UIControl::kWideScale);
  EXPECT_NEAR(root->transform().position().y, -(UIControl::kWideAspect - 0.5625f) * 64.0f / 9.0f, 1e-6f);
}

}  // namespace
}  // namespace qylvane::testing
