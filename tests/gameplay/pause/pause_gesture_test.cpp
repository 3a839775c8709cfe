/*
 * Drives the pause gesture frame by frame without a scene. The rig fills in a frame from its
 * touches, flags and running time, passes it to the gesture's Step, applies a returned pause or
 * resume to its own paused flag and counts what else was asked for. That flag decides what the
 * next frame allows, which closes the loop between gesture and clock. Tests first let the opening
 * delay run out, then play keys or drags and compare the counters with the card's progress and
 * height.
 */
#include "gameplay/pause/pause_gesture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace qylvane {
namespace {

constexpr float kWidth = 1080.0f;
constexpr float kHeight = 1920.0f;
constexpr float kDt = 1.0f / 60.0f;

// The pause rules against a stand-in clock that takes every pause and resume it is asked for, on a
// 1080 x 1920 screen with the marks of the pause screen's template.
class PauseGestureRig {
 public:
  // The centre curve climbs from 0 to 0.5, and the white background's curve holds 1 up to 0.62
  // before it falls to 0.
  PauseGestureRig() {
    gesture.centerCurve = engine::AnimationCurve({{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.5f, 0.0f, 0.0f}});
    gesture.whiteBackgroundCurve =
        engine::AnimationCurve({{0.0f, 1.0f, 0.0f, 0.0f}, {0.62f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
  }

  // Plays one frame. Time moves on before the step, so the gesture sees the time at the frame's
  // end, and the returned actions are applied after it, so a pause taken now shows in canPause and
  // canResume from the next frame on.
  PauseGesture::Actions Frame(float dt = kDt) {
    PauseGesture::Frame frame;
    now += dt;
    frame.timeSinceLevelLoad = now;
    frame.deltaTime = dt;
    frame.screenWidth = kWidth;
    frame.screenHeight = kHeight;
    frame.touches = &touches;
    frame.escapeReleased = escape;
    frame.touchBlocked = blocked;
    frame.popupOpen = popupOpen;
    // At most one of the two is true, and a pending clock makes both false, as when a start is
    // still to come.
    frame.canPause = !paused && !clockPending;
    frame.canResume = paused && !clockPending;
    // Heights count upwards from the bottom edge: 2260 is above the 1920 px screen, 1450 the pause
    // mark, 960 the middle and -960 below the screen.
    frame.topY = 2260;
    frame.pauseY = 1450;
    frame.centerY = 960;
    frame.bottomY = -960;
    PauseGesture::Actions actions = gesture.Step(frame);
    // A key press lasts one frame; left set, it would pause and resume in turn.
    escape = false;
    // Touches that ended are gone in the next frame; the others stand still until moved.
    std::erase_if(touches, [](const engine::Touch& t) { return !t.InProgress(); });
    // Began and Moved are likewise seen for one frame only, after which the finger rests until the
    // next Move.
    for (engine::Touch& t : touches) t.phase = engine::TouchPhase::Stationary;
    if (actions.pause) {
      paused = true;
      ++pauses;
    }
    if (actions.resume) {
      paused = false;
      ++resumes;
    }
    if (actions.skip) ++skips;
    if (actions.cancelPopup) ++popupsCancelled;
    if (actions.playTerminateSound) ++terminateSounds;
    if (actions.restartPauseHint) ++hintRestarts;
    return actions;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Runs until the opening delay and the first cool-down are over.
  void SettleIn() { Frames(static_cast<int>(5.0f / kDt)); }

  void Down(float y, int finger = 1) { touches.push_back({finger, engine::TouchPhase::Began, kWidth / 2, y, now}); }
  void Move(float y, int finger = 1) {
    for (engine::Touch& t : touches)
      if (t.fingerId == finger) {
        t.y = y;
        t.phase = engine::TouchPhase::Moved;
      }
  }
  void Up(int finger = 1) {
    for (engine::Touch& t : touches)
      if (t.fingerId == finger) t.phase = engine::TouchPhase::Ended;
  }
  // A drag from `from` to `to` in steps of at most 40 px a frame, then the release.
  void Drag(float from, float to) {
    Down(from);
    Frame();
    for (float y = from; y != to;) {
      // The clamp makes the last step land exactly on the target, which the loop's inexact float
      // comparison relies on. From 1728 to 0 this takes 44 moves, the last of them 8 px.
      y = to > y ? std::min(to, y + 40.0f) : std::max(to, y - 40.0f);
      Move(y);
      Frame();
    }
    Up();
    Frame();
  }
  void PauseByKey() {
    escape = true;
    Frame();
  }

  // Tests read the gesture directly and also call it past Frame; actions returned that way do not
  // reach the counters or the paused flag.
  PauseGesture gesture;
  std::vector<engine::Touch> touches;
  double now = 0;
  bool escape = false;
  bool blocked = false;
  bool popupOpen = false;
  bool paused = false;
  bool clockPending = false;
  int pauses = 0;
  int resumes = 0;
  int skips = 0;
  int popupsCancelled = 0;
  int terminateSounds = 0;
  int hintRestarts = 0;
};

struct StartCase {
  const char* name;
  bool paused;    // the screen is paused when the finger comes down
  float beganY;   // where the finger comes down
  float movedBy;  // then moves this far (down is negative)
  int pauses;     // pauses the clock takes
  int resumes;    // resumes the clock takes
};
// Lets the test framework print the case's name in place of the struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

class PauseGestureStartTest : public ::testing::TestWithParam<StartCase> {};

// While playing, a finger 200 px below the top is taken and one 400 px below is not. While paused,
// the limit is the middle: 980 is taken, 940 is not. Ten pixels in the right direction are enough
// to act, nine are not.
TEST_P(PauseGestureStartTest, AFingerIsTakenNearTheTopAndFollowedAfterTenPixels) {
  const StartCase& c = GetParam();
  PauseGestureRig rig;
  rig.SettleIn();
  if (c.paused) {
    rig.PauseByKey();
    // One second lets the card come to rest before the finger lands.
    rig.Frames(60);
    ASSERT_EQ(rig.pauses, 1);
  }
  rig.Down(c.beganY);
  rig.Frame();
  rig.Move(c.beganY + c.movedBy);
  rig.Frame();
  // The key press of the set-up already counts as one pause, so it is taken off for the paused
  // cases.
  EXPECT_EQ(rig.pauses - (c.paused ? 1 : 0), c.pauses);
  EXPECT_EQ(rig.resumes, c.resumes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PauseGestureStartTest,
    ::testing::Values(StartCase{"Playing200BelowTheTopPauses", false, kHeight - 200, -10, 1, 0},
                      StartCase{"Playing400BelowTheTopIsIgnored", false, kHeight - 400, -10, 0, 0},
                      StartCase{"PlayingADropOfNinePixelsWaits", false, kHeight - 100, -9, 0, 0},
                      StartCase{"PlayingARiseDoesNotPause", false, kHeight - 100, 10, 0, 0},
                      StartCase{"PausedInTheTopHalfARiseOfTenResumes", true, kHeight * 0.5f + 20, 10, 0, 1},
                      StartCase{"PausedARiseOfNinePixelsWaits", true, kHeight * 0.5f + 20, 9, 0, 0},
                      StartCase{"PausedInTheBottomHalfIsIgnored", true, kHeight * 0.5f - 20, 10, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct CoolDownCase {
  const char* name;
  float waited;  // seconds after the resume
  bool byKey;    // the back key, else a pull-down
  bool pauses;
};
void PrintTo(const CoolDownCase& c, std::ostream* out) { *out << c.name; }

class PauseGestureCoolDownTest : public ::testing::TestWithParam<CoolDownCase> {};

// Pauses and resumes by key half a second apart, which also shows that a pause starts no cool-down
// of its own. The wait is then counted from the resume, and key and drag must obey the same limit.
TEST_P(PauseGestureCoolDownTest, NothingIsTakenForThreeSecondsAfterAResume) {
  const CoolDownCase& c = GetParam();
  PauseGestureRig rig;
  rig.SettleIn();
  rig.PauseByKey();
  rig.Frames(30);
  rig.PauseByKey();
  ASSERT_EQ(rig.resumes, 1);
  rig.Frames(static_cast<int>(c.waited / kDt));
  if (c.byKey) {
    rig.PauseByKey();
  } else {
    // The drag needs two frames, one to land and one to fall 50 px. At 2.9 s that still ends
    // before the three seconds are up.
    rig.Down(kHeight - 50);
    rig.Frame();
    rig.Move(kHeight - 100);
    rig.Frame();
  }
  EXPECT_EQ(rig.pauses, c.pauses ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseGestureCoolDownTest,
                         ::testing::Values(CoolDownCase{"KeyAfter2s9", 2.9f, true, false},
                                           CoolDownCase{"KeyAfter3s1", 3.1f, true, true},
                                           CoolDownCase{"DragAfter2s9", 2.9f, false, false},
                                           CoolDownCase{"DragAfter3s1", 3.1f, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The drag starts at 1728, 192 px below the top and so within reach of the playing screen's start
// zone. The release only marks the gesture as over; the skip is reported one frame later, with the
// card at the centre. Two more seconds and a key press must not repeat the skip or the sound.
TEST(PauseGestureTest, AFullDragFromNinetyPercentToTheBottomLeavesTheLevelOnce) {
  PauseGestureRig rig;
  rig.SettleIn();
  rig.Drag(kHeight * 0.9f, 0.0f);
  EXPECT_EQ(rig.pauses, 1);
  EXPECT_TRUE(rig.gesture.over());
  EXPECT_EQ(rig.skips, 0);
  rig.Frame();
  EXPECT_EQ(rig.skips, 1) << "the card at the centre skips the run";
  EXPECT_NEAR(rig.gesture.cardY(), 960.0f, 1e-3f);
  EXPECT_EQ(rig.terminateSounds, 1);
  rig.Frames(120);
  rig.PauseByKey();
  EXPECT_EQ(rig.skips, 1);
  EXPECT_EQ(rig.terminateSounds, 1);
  EXPECT_EQ(rig.resumes, 0) << "a leaving screen takes no key";
}

// Released at half height, 768 px down, the pull is too short to leave, so the exit progress falls
// back to 0 while the pause progress goes to 1.
TEST(PauseGestureTest, AShortDragPausesAndTheCardSettlesAtThePauseMark) {
  PauseGestureRig rig;
  rig.SettleIn();
  rig.Drag(kHeight * 0.9f, kHeight * 0.5f);
  rig.Frames(120);
  EXPECT_EQ(rig.pauses, 1);
  EXPECT_EQ(rig.skips, 0);
  EXPECT_FALSE(rig.gesture.over());
  EXPECT_NEAR(rig.gesture.nowPauseProgress(), 1.0f, 1e-3f);
  EXPECT_NEAR(rig.gesture.nowExitProgress(), 0.0f, 1e-3f);
  EXPECT_NEAR(rig.gesture.cardY(), 1450.0f, 1.0f);

  // Pulled up from the top half: the run resumes and the card goes back above the screen.
  rig.Drag(kHeight * 0.6f, kHeight * 0.8f);
  // The finger went from 1152 up to 1536, starting above the middle as a paused screen demands;
  // two seconds then bring the card back to its top mark.
  rig.Frames(120);
  EXPECT_EQ(rig.resumes, 1);
  EXPECT_NEAR(rig.gesture.cardY(), 2260.0f, 1.0f);
}

// The second drag starts right after the first touch is lifted and still pauses, so a touch that
// changed nothing starts no cool-down.
TEST(PauseGestureTest, ATouchNearTheTopThatPausesNothingRestartsThePauseHint) {
  PauseGestureRig rig;
  rig.SettleIn();
  rig.Down(kHeight - 50);
  rig.Frame();
  rig.Up();
  rig.Frame();
  EXPECT_EQ(rig.pauses, 0);
  EXPECT_EQ(rig.hintRestarts, 1);
  rig.Drag(kHeight - 50, kHeight - 300);
  EXPECT_EQ(rig.pauses, 1);
  EXPECT_EQ(rig.hintRestarts, 1) << "a touch that paused leaves the hint alone";
}

struct KeyCase {
  const char* name;
  bool popupOpen;
  bool blocked;
  bool clockPending;
  int pauses;
  int popupsCancelled;
};
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class PauseGestureKeyTest : public ::testing::TestWithParam<KeyCase> {};

// The flags are set after the opening delay, so that only they can hold the key back. The blocker
// outranks the popup: with both set, the popup is not even cancelled. The popup flag stays up for
// the whole extra second, yet one cancel is counted because the key lasts one frame.
TEST_P(PauseGestureKeyTest, TheBackKeyPausesUnlessAPopupTheBlockerOrTheClockSaysOtherwise) {
  const KeyCase& c = GetParam();
  PauseGestureRig rig;
  rig.SettleIn();
  rig.popupOpen = c.popupOpen;
  rig.blocked = c.blocked;
  rig.clockPending = c.clockPending;
  rig.PauseByKey();
  rig.Frames(60);
  EXPECT_EQ(rig.pauses, c.pauses);
  EXPECT_EQ(rig.popupsCancelled, c.popupsCancelled);
  // A pause shown is a pause taken: the card moves only with the clock.
  EXPECT_EQ(rig.gesture.pauseProgressTarget(), c.pauses);
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseGestureKeyTest,
                         ::testing::Values(KeyCase{"Pauses", false, false, false, 1, 0},
                                           KeyCase{"APopupOnlyCloses", true, false, false, 0, 1},
                                           KeyCase{"TheBlockerHoldsEverything", true, true, false, 0, 0},
                                           KeyCase{"AStartPendingIsNoPause", false, false, true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The finger falls 550 px, far more than a pause needs, but canPause is false throughout. The
// gesture must not move the card ahead of a clock that refused, and must have let go of the finger
// at the end.
TEST(PauseGestureTest, APullDownWhileTheClockCannotPauseLeavesTheCardAbove) {
  PauseGestureRig rig;
  rig.SettleIn();
  rig.clockPending = true;
  rig.Drag(kHeight - 50, kHeight - 600);
  rig.Frames(60);
  EXPECT_EQ(rig.pauses, 0);
  EXPECT_EQ(rig.gesture.fingerId(), -1);
  EXPECT_NEAR(rig.gesture.nowPauseProgress(), 0.0f, 1e-6f);
}

TEST(PauseGestureTest, TheSecondBackKeyResumesAndTheCardLeaves) {
  PauseGestureRig rig;
  rig.SettleIn();
  rig.PauseByKey();
  rig.Frames(90);
  EXPECT_NEAR(rig.gesture.cardY(), 1450.0f, 1.0f);
  rig.PauseByKey();
  EXPECT_EQ(rig.resumes, 1);
  // Read in the very frame of the resume, before any time has been taken off, so the full
  // cool-down is expected.
  EXPECT_FLOAT_EQ(rig.gesture.pauseTime(), PauseGesture::kCoolDown);
  rig.Frames(90);
  EXPECT_NEAR(rig.gesture.cardY(), 2260.0f, 1.0f);
}

// A pause from outside is accepted at once, with its sound and overlay state, but the card's
// movement waits for 1.8 s after the load.
TEST(PauseGestureTest, NothingHappensInTheFirstSecondsAfterTheSceneLoaded) {
  PauseGestureRig rig;
  rig.Frames(static_cast<int>(1.7f / kDt));
  PauseGesture::Actions actions = rig.gesture.PauseOutside();
  EXPECT_TRUE(actions.playPauseSound);
  EXPECT_EQ(actions.pauseAnimationState, PauseGesture::kOverlayPaused);
  // This frame ends at about 1.72 s, still inside the delay.
  rig.Frame();
  EXPECT_EQ(rig.gesture.nowPauseProgress(), 0.0f) << "the card stays until 1.8 s";
  // These twelve frames end at about 1.9 s. At a fifth of the remaining way per frame, four moving
  // frames already give 1 - 0.8^4 = 0.59, so half way is passed with room to spare.
  rig.Frames(12);
  EXPECT_GT(rig.gesture.nowPauseProgress(), 0.5f);
}

struct SmoothingCase {
  const char* name;
  float dt;
  float progress;  // the pause progress after one frame towards the paused card
};

class PauseGestureSmoothingTest : public ::testing::TestWithParam<SmoothingCase> {};

// Progress starts at 0 with a target of 1, so one frame's progress equals the smoothing factor
// itself.
TEST_P(PauseGestureSmoothingTest, TheCardMovesByTwelveTimesTheFrameDeltaOfTheWayClampedToAll) {
  PauseGestureRig rig;
  rig.SettleIn();
  rig.gesture.PauseOutside();
  rig.Frame(GetParam().dt);
  EXPECT_NEAR(rig.gesture.nowPauseProgress(), GetParam().progress, 1e-5f);
}

// Twelve times 1/60 is 0.2, and twelve times 0.05 is 0.6. A frame of 0.25 s would give 3 and is
// held at 1, so a long frame arrives without overshooting.
INSTANTIATE_TEST_SUITE_P(Cases, PauseGestureSmoothingTest,
                         ::testing::Values(SmoothingCase{"At60Hz", 1.0f / 60, 0.2f},
                                           SmoothingCase{"At120Hz", 1.0f / 120, 0.1f},
                                           SmoothingCase{"At20Hz", 0.05f, 0.6f},
                                           SmoothingCase{"ALongFrameArrives", 0.25f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qylvane
