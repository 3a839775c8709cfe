/*
 * Plays tweens in a world with a fixed frame time and compares their times, values and callbacks
 * with numbers worked out by hand. Play hands a tween to the TweenManager, which keeps it
 * scheduled while its delay counts down, then ready, then steps it on a track. The manager is
 * found through Instance(), so tests add one first unless they check how Play makes it. The
 * one-shot and state controls are tested on top of this, as they play and stop whole groups.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_manager.h"
#include "ui/tween/tween_message_target.h"
#include "ui/tween/tween_one_shoot_control.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {
namespace {

using engine::GameObject;
using engine::Vector3;
using engine::testing::TestWorld;
using Ease = TweenInfo::EaseType;
using Type = TweenInfo::TweenType;

// Compares the whole text, so other entries in the log do not change the count.
size_t Warnings(TestWorld& world, const std::string& text) {
  size_t n = 0;
  for (auto& e : world.log().entries)
    if (e.level == engine::LogLevel::Warning && e.text == text) ++n;
  return n;
}

// A world in frames of 1/8 s with a manager in it.
struct TweenWorld {
  TestWorld world{0.125};
  TweenManager* manager = nullptr;
  // The manager is added first, so that Play finds it and does not make one with a warning.
  TweenWorld() { manager = &world.Create("manager").AddComponent<TweenManager>(); }

  // Moves the object the tween sits on. No start value is set, so the move begins from the
  // object's current position, here the origin.
  TweenInfo& LocalMove(Vector3 to, float duration, float delay = 0) {
    GameObject& o = world.Create("moved");
    auto& tween = o.AddComponent<TweenInfo>();
    tween.targetComponent = &o.transform();
    tween.tweenType = Type::LocalMove;
    tween.target3 = to;
    tween.duration = duration;
    tween.delay = delay;
    return tween;
  }
  // The listener keeps the bare pointer, so the vector must live for as long as the tween is
  // stepped.
  TweenInfo& EventTween(std::vector<float>* values, float duration) {
    auto& tween = world.Create("event").AddComponent<TweenInfo>();
    tween.tweenType = Type::Event;
    tween.duration = duration;
    tween.onTween.AddListener([values](float v) { values->push_back(v); });
    return tween;
  }
  // Reads the tween's own object, which is the moved one only while targetComponent is as
  // LocalMove set it.
  float X(TweenInfo& tween) { return tween.transform().localPosition().x; }
};

// A tween is over once its own time is past the duration, not when it equals it. Four frames of
// delay, eight to reach 1 s and one more to end make 13, with x growing by 1 a step.
TEST(TweenTiming, ADelayedTweenStartsTheFrameAfterItsDelayAndEndsInTheFirstFramePastItsDuration) {
  TweenWorld w;
  TweenInfo& tween = w.LocalMove({8, 0, 0}, 1, 0.5f);
  tween.useOnComplete = true;
  double completedAt = -1;
  tween.onComplete.AddListener([&] { completedAt = w.world.time().time(); });
  tween.Play();

  std::vector<float> xs;
  for (int frame = 1; frame <= 14; ++frame) {
    w.world.Step();
    xs.push_back(w.X(tween));
  }
  // Frames 1-4 count the delay; frame 5 is the first step (1/8 of the way).
  for (int i = 0; i < 4; ++i) EXPECT_EQ(xs[i], 0) << "frame " << i + 1;
  EXPECT_EQ(xs[4], 1);
  // Frame 12: own time exactly 1, progress 1 but not over yet; frame 13 ends it.
  EXPECT_EQ(xs[11], 8);
  EXPECT_EQ(completedAt, 13 * 0.125);
  EXPECT_TRUE(tween.isOver);
}

// nowTime starts at minus the delay and is not set to 0 when the delay ends: -0.375, -0.125,
// 0.125. The first step is therefore at 0.375 and not at 0.25.
TEST(TweenTiming, TheDelayOvershootIsKeptInTheTweensOwnTime) {
  TestWorld world(0.25);
  world.Create("manager").AddComponent<TweenManager>();
  GameObject& o = world.Create("moved");
  auto& tween = o.AddComponent<TweenInfo>();
  tween.targetComponent = &o.transform();
  tween.tweenType = Type::LocalMove;
  tween.target3 = {1, 0, 0};
  tween.duration = 1;
  tween.delay = 0.375f;
  tween.Play();
  world.Step();
  EXPECT_EQ(tween.nowTime, -0.125f);
  world.Step();  // 0.125 past the delay: ready, starts next frame
  EXPECT_EQ(tween.nowTime, 0.125f);
  EXPECT_EQ(o.transform().localPosition().x, 0);
  world.Step();
  EXPECT_EQ(tween.nowTime, 0.375f);
  EXPECT_EQ(o.transform().localPosition().x, 0.375f);
}

// Ready tweens are taken from a stack, the last played first, so tweens 50 to 1 get the tracks and
// tween 0 waits, with a warning in each frame it does. Tracks are handed out before tweens are
// stepped, so those freed in frame three serve only in frame four.
TEST(TweenTiming, FiftyOneTweensOnFiftyTracksRunTheLastFiftyAndStartTheFirstWhenATrackFrees) {
  TweenWorld w;
  std::vector<std::vector<float>> values(51);
  for (int i = 0; i < 51; ++i) {
    TweenInfo& tween = w.EventTween(&values[i], 0.25f);
    tween.target = 1;
    tween.Play();
  }
  const std::string warning = TweenManager::kTrackOverflowWarning;
  w.world.Step();
  EXPECT_TRUE(values[0].empty());
  for (int i = 1; i < 51; ++i) EXPECT_EQ(values[i], std::vector<float>{0.5f}) << i;
  EXPECT_EQ(Warnings(w.world, warning), 1u);
  w.world.Step();
  w.world.Step();  // the fifty end here, and the first still waits
  EXPECT_EQ(Warnings(w.world, warning), 3u);
  EXPECT_TRUE(values[0].empty());
  w.world.Step();
  EXPECT_EQ(values[0], std::vector<float>{0.5f});
  EXPECT_EQ(Warnings(w.world, warning), 3u);
  EXPECT_EQ(w.manager->workingTweenTrackSize(), 1);
}

// One 0.5 s frame is half way. InSine gives 16 x 0.5^2 = 4, InQuad 16 x 0.5^3 = 2 and InCubic 16 x
// 0.5^4 = 1, and the Out names mirror them, as in 16 - 4 = 12.
TEST(TweenEase, EaseNamesFollowTheSharedTableNotTheirWords) {
  struct Case {
    Ease ease;
    float atHalf;  // of a tween from 0 to 16
  };
  const Case cases[] = {
      {Ease::Liner, 8},    {Ease::InSine, 4},  {Ease::OutSine, 12}, {Ease::InQuad, 2},
      {Ease::OutQuad, 14}, {Ease::InCubic, 1}, {Ease::Zero, 0},     {Ease::One, 16},
  };
  for (const Case& c : cases) {
    TestWorld world(0.5);
    world.Create("manager").AddComponent<TweenManager>();
    std::vector<float> values;
    auto& tween = world.Create("event").AddComponent<TweenInfo>();
    tween.tweenType = Type::Event;
    tween.duration = 1;
    tween.target = 16;
    tween.easeType = c.ease;
    tween.onTween.AddListener([&](float v) { values.push_back(v); });
    tween.Play();
    world.Step();
    ASSERT_EQ(values.size(), 1u);
    EXPECT_FLOAT_EQ(values[0], c.atHalf) << static_cast<int>(c.ease);
  }
}

// The final value goes through the curve too, so the tween ends at 10 x 0.5 = 5 and not at its
// target of 10. FastTween ends on the exact target instead.
TEST(TweenEase, AnOwnCurveEndsAtTheCurvesLastValue) {
  TweenWorld w;
  std::vector<float> values;
  TweenInfo& tween = w.EventTween(&values, 0.25f);
  tween.target = 10;
  tween.easeType = Ease::AnimationCurve;
  tween.curve = engine::AnimationCurve::Linear(0, 0, 1, 0.5f);
  tween.Play();
  w.world.StepFrames(3);
  EXPECT_EQ(values, (std::vector<float>{2.5f, 5, 5}));
}

// Two tracks for one tween would add 0.125 s to nowTime twice in a frame. With the delay, two
// frames count it and the third is the first step, so both cases end at 0.125.
TEST(TweenPlay, PlayingTwiceInOneFrameGivesOneTrack) {
  for (float delay : {0.0f, 0.25f}) {
    TweenWorld w;
    TweenInfo& tween = w.LocalMove({8, 0, 0}, 1, delay);
    tween.Play();
    tween.Play();
    EXPECT_EQ(w.manager->readyCount() + w.manager->scheduledCount(), 1u) << delay;
    w.world.StepFrames(delay > 0 ? 3 : 1);
    EXPECT_EQ(w.manager->workingTweenTrackSize(), 1) << delay;
    EXPECT_EQ(tween.nowTime, 0.125f) << delay;
  }
}

TEST(TweenPlay, ReplayingARunningTweenWhileAnEarlierTrackFreesRunsItOnce) {
  TweenWorld w;
  TweenInfo& shortOne = w.LocalMove({1, 0, 0}, 0.125f);
  TweenInfo& longOne = w.LocalMove({8, 0, 0}, 1);
  longOne.Play();
  shortOne.Play();  // the stack starts it first: track 0
  w.world.Step();
  w.world.Step();  // the short one ends, its track is free
  ASSERT_TRUE(shortOne.isOver);
  // The long tween still holds its own track while track 0 is free. If it ran on both, nowTime
  // would advance twice a frame. It stands at x = 2 after two steps, so the first new step gives 2
  // + (8 - 2) / 8 = 2.75.
  longOne.Replay();
  w.world.Step();
  EXPECT_EQ(longOne.nowTime, 0.125f);
  EXPECT_EQ(w.X(longOne), 2.75f);  // restarted from where it stood
  w.world.Step();
  EXPECT_EQ(longOne.nowTime, 0.25f);
  EXPECT_EQ(w.manager->workingTweenTrackSize(), 1);
}

// The first Play makes the manager and the second finds it, so both tweens share one warning.
// Initialize adds no other while a manager exists.
TEST(TweenPlay, APlayBeforeAnyManagerMakesOneAndRuns) {
  TestWorld world(0.125);
  GameObject& o = world.Create("moved");
  auto& a = o.AddComponent<TweenInfo>();
  a.targetComponent = &o.transform();
  a.tweenType = Type::LocalMove;
  a.target3 = {1, 0, 0};
  a.duration = 0.5f;
  auto& b = o.AddComponent<TweenInfo>();
  b.targetComponent = &o.transform();
  b.tweenType = Type::Scale;
  b.target3 = {2, 2, 2};
  b.duration = 0.5f;
  a.Play();
  b.Play();
  ASSERT_NE(TweenManager::Instance(), nullptr);
  EXPECT_EQ(TweenManager::Instance()->gameObject().name(), "TweenManager");
  EXPECT_EQ(Warnings(world, TweenManager::kAutoCreatedWarning), 1u);
  world.StepFrames(5);
  EXPECT_EQ(o.transform().localPosition().x, 1);
  EXPECT_EQ(o.transform().localScale().x, 2);
  TweenManager::Initialize();
  EXPECT_EQ(Warnings(world, TweenManager::kAutoCreatedWarning), 1u);
}

// The whole object goes, not just the component, and already during AddComponent, as no frame is
// stepped. The Ref is taken beforehand to see that.
TEST(TweenPlay, ASecondManagerDestroysItsOwnObject) {
  TweenWorld w;
  GameObject& second = w.world.Create("second");
  engine::Ref<GameObject> secondRef(second);
  second.AddComponent<TweenManager>();
  EXPECT_EQ(TweenManager::Instance(), w.manager);
  EXPECT_FALSE(secondRef);
}

// The second Play puts x back to 4 but leaves nowTime alone. The next step is at 0.25 s and gives
// 4 + (8 - 4) x 0.25 = 5, where a restart would give 4.5.
TEST(TweenPlay, PlayOnARunningTweenWritesTheFixedStartOnceAndDoesNotRestart) {
  TweenWorld w;
  TweenInfo& tween = w.LocalMove({8, 0, 0}, 1);
  tween.useFixedStartValue = true;
  tween.fixedStart = {4, 0, 0, 0};
  tween.Play();
  w.world.Step();
  EXPECT_EQ(w.X(tween), 4.5f);
  tween.Play();
  EXPECT_EQ(w.X(tween), 4);
  w.world.Step();
  EXPECT_EQ(tween.nowTime, 0.25f);
  EXPECT_EQ(w.X(tween), 5);
}

// Over does nothing while the delay counts, so frame three still makes the first step, 8 x 0.125 /
// 0.5 = 2. On a running tween it stops the motion there, with no jump to the end.
TEST(TweenPlay, OverDoesNotCancelADelayedTweenButStopsARunningOneWithoutCompletion) {
  TweenWorld w;
  TweenInfo& tween = w.LocalMove({8, 0, 0}, 0.5f, 0.25f);
  bool completed = false;
  tween.useOnComplete = true;
  tween.onComplete.AddListener([&] { completed = true; });
  tween.Play();
  tween.Over();
  w.world.StepFrames(3);
  EXPECT_FALSE(tween.isOver);
  EXPECT_EQ(w.X(tween), 2);
  tween.Over();
  w.world.StepFrames(8);
  EXPECT_EQ(w.X(tween), 2);
  EXPECT_FALSE(completed);
}

// Without a duration Play calls onStart alone, so code waiting for onTween or onComplete gets no
// call.
TEST(TweenPlay, AnEventTweenWithNoTimeRunsOnlyOnStartAndWithTimeCallsOnTweenEachFrame) {
  TweenWorld w;
  std::vector<float> values;
  int starts = 0, completes = 0;
  TweenInfo& tween = w.EventTween(&values, 0);
  tween.useOnStart = tween.useOnComplete = true;
  tween.onStart.AddListener([&] { ++starts; });
  tween.onComplete.AddListener([&] { ++completes; });
  tween.startValue = 2;
  tween.target = 4;
  tween.Play();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(completes, 0);

  // From 2 to 4 this gives 3 half way, 4 at the full 0.25 s and 4 again in the frame that ends it.
  tween.duration = 0.25f;
  tween.Play();
  w.world.StepFrames(3);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(values, (std::vector<float>{3, 4, 4}));
  EXPECT_EQ(completes, 1);
}

// A target destroyed during a run is noticed in the next step, and one of the wrong type in the
// first. Both set isOver but skip onComplete, so waiting for completion alone can wait for good.
TEST(TweenTargets, AVanishedOrMistypedTargetDropsTheTweenWithoutCompletion) {
  TweenWorld w;
  bool completed = false;
  TweenInfo& tween = w.LocalMove({8, 0, 0}, 1);
  tween.useOnComplete = true;
  tween.onComplete.AddListener([&] { completed = true; });
  GameObject& target = w.world.Create("target");
  tween.targetComponent = &target.transform();
  tween.Play();
  w.world.Step();
  engine::Destroy(&target);
  w.world.Step();
  EXPECT_TRUE(tween.isOver);

  auto& sprite = w.world.Create("sprite").AddComponent<engine::SpriteRenderer>();
  tween.targetComponent = &sprite;  // a sprite renderer is no transform
  tween.Play();
  w.world.Step();
  EXPECT_TRUE(tween.isOver);
  EXPECT_FALSE(completed);
}

// Two tweens on one object run side by side. The fade changes alpha alone, and the angle is in
// degrees.
TEST(TweenTargets, SpriteFadeKeepsTheStartColourAndRotateWritesTheAngle) {
  TweenWorld w;
  GameObject& o = w.world.Create("sprite");
  auto& sprite = o.AddComponent<engine::SpriteRenderer>();
  sprite.SetColor({0.5f, 0.25f, 1, 1});
  auto& fade = o.AddComponent<TweenInfo>();
  fade.tweenType = Type::SpriteFade;
  fade.targetComponent = &sprite;
  fade.duration = 0.25f;
  fade.target = 0;
  auto& rotate = o.AddComponent<TweenInfo>();
  rotate.tweenType = Type::Rotate;
  rotate.targetComponent = &o.transform();
  rotate.duration = 0.25f;
  rotate.target3 = {0, 0, 90};
  fade.Play();
  rotate.Play();
  w.world.Step();
  EXPECT_EQ(sprite.color(), (engine::Color{0.5f, 0.25f, 1, 0.5f}));
  EXPECT_EQ(o.transform().localRotationZ(), 45);
  w.world.StepFrames(2);
  EXPECT_EQ(sprite.color(), (engine::Color{0.5f, 0.25f, 1, 0}));
  EXPECT_EQ(o.transform().localRotationZ(), 90);
}

// It is a Component so that targetComponent can hold it, and a TweenMessageTarget so that SendF
// can reach it.
struct Atom : engine::Component, TweenMessageTarget {
  std::vector<std::pair<std::string, float>> got;
  float SendF(const std::string& message, float value) override {
    got.emplace_back(message, value);
    return -1;
  }
};

// The atom gets the eased progress itself, not a value between a start and a target: InSine turns
// 0.5 into 0.25.
TEST(TweenTargets, ACodeAtomGetsTheEasedProgressUnderItsMessage) {
  TweenWorld w;
  auto& atom = w.world.Create("atom").AddComponent<Atom>();
  auto& tween = w.world.Create("t").AddComponent<TweenInfo>();
  tween.tweenType = Type::CAComponent;
  tween.targetComponent = &atom;
  tween.caMessage = "anchorMin.x";
  tween.duration = 0.25f;
  tween.easeType = Ease::InSine;
  tween.Play();
  w.world.StepFrames(3);
  using Got = std::vector<std::pair<std::string, float>>;
  EXPECT_EQ(atom.got, (Got{{"anchorMin.x", 0.25f}, {"anchorMin.x", 1}, {"anchorMin.x", 1}}));
}

// Play runs the initialiser first, so the tween starts from -4 towards 0. The other way round it
// could start from wherever the last run had left the panel.
TEST(TweenGroups, AOneShotGroupRestartsEveryMemberAfterItsInitialisers) {
  TweenWorld w;
  GameObject& o = w.world.Create("panel", nullptr, false);
  auto& init = o.AddComponent<TweenInitInfo>();
  init.type = TweenInitInfo::TweenInitType::LocalPosition;
  init.targetComponent = &o.transform();
  init.target = {-4, 0, 0, 0};
  auto& tween = o.AddComponent<TweenInfo>();
  tween.tweenType = Type::LocalMove;
  tween.targetComponent = &o.transform();
  tween.duration = 0.5f;
  auto& group = o.AddComponent<TweenOneShootControl>();
  o.SetActive(true);
  group.Play();
  EXPECT_EQ(o.transform().localPosition().x, -4);
  w.world.StepFrames(2);
  EXPECT_EQ(o.transform().localPosition().x, -2);
  // Playing during a run starts over: x is back at -4 and the next step gives -4 + 4 x 0.125 / 0.5
  // = -3.
  group.Play();
  EXPECT_EQ(o.transform().localPosition().x, -4);
  w.world.Step();
  EXPECT_EQ(tween.nowTime, 0.125f);
  group.Stop();
  w.world.Step();
  EXPECT_TRUE(tween.isOver);
  EXPECT_EQ(o.transform().localPosition().x, -3);
}

// The block time counts from the activation as well as from a SetState that got through. Two
// frames of 0.125 s let it pass.
TEST(TweenGroups, SetStateHonoursTheBlockTimeAndStopsTheOtherStates) {
  TweenWorld w;
  std::vector<std::vector<float>> values(2);
  GameObject& s0 = w.world.Create("s0");
  GameObject& s1 = w.world.Create("s1");
  for (int i = 0; i < 2; ++i) {
    auto& tween = (i == 0 ? s0 : s1).AddComponent<TweenInfo>();
    tween.tweenType = Type::Event;
    tween.duration = 1;
    tween.target = 8;
    tween.onTween.AddListener([&values, i](float v) { values[i].push_back(v); });
  }
  GameObject& holder = w.world.Create("states", nullptr, false);
  auto& states = holder.AddComponent<TweenStateControl>();
  states.stateAnimationControllers = {&s0, &s1};
  states.blockTime = 0.25f;
  holder.SetActive(true);

  states.SetState(0);  // within the block time: ignored
  EXPECT_EQ(states.GetState(), -1);
  w.world.StepFrames(2);
  states.SetState(0);
  EXPECT_EQ(states.GetState(), 0);
  w.world.StepFrames(2);
  states.SetState(0);  // same state: the block time restarts, nothing replays
  states.SetState(1);  // blocked again
  EXPECT_EQ(states.GetState(), 0);
  w.world.StepFrames(2);
  // -1 matches no state, so state 0 is stopped and none started. The four values come from the
  // four steps before this call.
  states.SetState(-1);
  w.world.StepFrames(2);
  EXPECT_EQ(values[0].size(), 4u);
  EXPECT_TRUE(values[1].empty());
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

// Each kind goes from 0 to 1 in 0.25 s, so one step reads 0.5 and two more reach the end. A
// mistyped target is tried last.
TEST(TweenTargets, UiKindsDriveTheirPropertyHalfwayAndToTheEnd) {
  struct Case {
    Type type;
    std::function<float()> read;
  };
  TweenWorld w;
  GameObject& o = w.world.Create("ui");
  auto& rect = o.SetTransform<engine::RectTransform>();
  auto& image = o.AddComponent<engine::Image>();
  auto& group = o.AddComponent<engine::CanvasGroup>();
  image.SetColor({1, 1, 1, 1});
  const Case cases[] = {
      {Type::AnchoredMove, [&] { return rect.anchoredPosition().y; }},
      {Type::UIWeightHeight, [&] { return rect.sizeDelta().y; }},
      {Type::AnchorMin, [&] { return rect.anchorMin().y; }},
      {Type::AnchorMax, [&] { return rect.anchorMax().y; }},
      {Type::AnchoredMoveX, [&] { return rect.anchoredPosition().x; }},
      {Type::AnchoredMoveY, [&] { return rect.anchoredPosition().y; }},
      {Type::Fade, [&] { return image.color().a; }},
      {Type::GroupFade, [&] { return group.alpha(); }},
      {Type::Color, [&] { return image.color().g; }},
  };
  for (const Case& c : cases) {
    // The object is shared by the cases, so the properties go back to 0 and no case starts from
    // another's end.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta({0, 0});
    image.SetColor({1, 0, 1, 0});
    group.SetAlpha(0);
    auto& tween = o.AddComponent<TweenInfo>();
    tween.tweenType = c.type;
    const bool onGraphic = c.type == Type::Fade || c.type == Type::Color;
    // The casts give the branches one common pointer type, which the conditional expression needs.
    tween.targetComponent = onGraphic                   ? static_cast<engine::Component*>(&image)
                            : c.type == Type::GroupFade ? static_cast<engine::Component*>(&group)
                                                        : static_cast<engine::Component*>(&rect);
    tween.duration = 0.25f;
    tween.target = 1;
    tween.target2 = {0, 1};
    tween.targetColor = {1, 1, 1, 1};
    tween.Play();
    w.world.Step();
    EXPECT_EQ(c.read(), 0.5f) << static_cast<int>(c.type);
    w.world.StepFrames(2);
    EXPECT_EQ(c.read(), 1) << static_cast<int>(c.type);
    EXPECT_EQ(image.color().g, c.type == Type::Color ? 1 : 0) << "only a colour tween changes the colour";
    // Removed so that the next case's tween is alone on the object. The reference must not be used
    // after this.
    engine::Destroy(&tween);
  }
  // A plain transform is not a rect transform.
  GameObject& plain = w.world.Create("plain");
  // The drop shows in the first step, at half the duration, so isOver cannot come from a normal
  // end.
  auto& tween = plain.AddComponent<TweenInfo>();
  tween.tweenType = Type::AnchoredMove;
  tween.targetComponent = &plain.transform();
  tween.duration = 0.25f;
  tween.Play();
  w.world.Step();
  EXPECT_TRUE(tween.isOver);
}

}  // namespace
}  // namespace qylvane
