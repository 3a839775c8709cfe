/*
 * Steps a RectTransformTween on a fixed clock and checks the rectangle, the isPlaying flag and the
 * order of the onStart and onOver calls. A test builds a CardWorld, changes the tween's settings,
 * calls Play and steps the world, since a run with a duration or a delay is carried on by the
 * frames and not by Play. Durations and delays are multiples of the 0.125 s frame, so a one second
 * run takes eight steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"
#include "ui/tween/rect_tween.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::testing::TestWorld;

// A 100 x 100 card at (0, 0) with a tween on it, in frames of 1/8 s.
struct CardWorld {
  // The initialisers run in declaration order: card needs world, and rect and tween need card, so
  // world has to stay first.
  TestWorld world{0.125};
  GameObject& card = world.Create("card");
  RectTransform& rect = RectTransform::Of(card);
  RectTransformTween& tween = card.AddComponent<RectTransformTween>();
  std::vector<std::string> calls;

  // The listeners capture this, so a CardWorld must stay where it was built and not be copied or
  // moved.
  CardWorld() {
    rect.SetSizeDelta({100, 100});
    rect.SetAnchoredPosition({0, 0});
    tween.target = &rect;
    tween.duration = 1;
    tween.targetPosition = {100, 0};
    tween.targetSizeDelta = {300, 150};
    tween.useOnStart = tween.useOnOver = true;
    tween.onStart.AddListener([this] { calls.push_back("start"); });
    tween.onOver.AddListener([this] { calls.push_back("over"); });
  }
};

// Half way the aspect lies between 100 / 100 and 300 / 150, at 1.5. A height of 125 would make it
// 1.6, so the height grows to 200 / 1.5 = 133.333 and the width stays.
TEST(RectTransformTween, HalfwayTheCornersAreWidenedToTheEasedAspectAndTheEndIsExact) {
  CardWorld w;
  w.tween.Play();
  w.world.StepFrames(4);  // 0.5 s: corners give 200 x 125, aspect 1.5
  EXPECT_FLOAT_EQ(w.rect.sizeDelta().x, 200);
  EXPECT_NEAR(w.rect.sizeDelta().y, 133.333f, 0.001f);
  EXPECT_FLOAT_EQ(w.rect.anchoredPosition().x, 50);
  EXPECT_FLOAT_EQ(w.rect.anchoredPosition().y, 0);
  EXPECT_TRUE(w.tween.isPlaying);

  w.world.StepFrames(4);
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{300, 150}));
  EXPECT_EQ(w.rect.anchoredPosition(), (Vector2{100, 0}));
  EXPECT_FALSE(w.tween.isPlaying);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"start", "over"}));
}

// targetPosition has no z. The depth of 5 set beforehand ends as 0, so a card's own depth does not
// survive a world-space tween.
TEST(RectTransformTween, WorldPositionsAreWrittenWithZeroDepth) {
  CardWorld w;
  w.card.transform().SetPosition({0, 0, 5});
  w.tween.useGlobalPosition = true;
  w.tween.Play();
  w.world.StepFrames(9);
  EXPECT_EQ(w.card.transform().position(), (engine::Vector3{100, 0, 0}));
}

// onStart belongs to Play and not to the end of the delay, so it has run although only 0.125 s of
// 0.5 s were counted. The twelve further frames would cover the remaining delay and the whole run.
TEST(RectTransformTween, TerminateDuringTheDelayLeavesTheRectangleAndSkipsOnOver) {
  CardWorld w;
  w.tween.delay = 0.5f;
  w.tween.Play();
  w.world.Step();
  w.tween.Terminate();
  w.world.StepFrames(12);
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{100, 100}));
  EXPECT_EQ(w.rect.anchoredPosition(), (Vector2{0, 0}));
  EXPECT_FALSE(w.tween.isPlaying);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"start"}));
}

TEST(RectTransformTween, TerminateWhileRunningStopsWhereItIs) {
  CardWorld w;
  w.tween.Play();
  w.world.StepFrames(4);
  w.tween.Terminate();
  w.world.StepFrames(8);
  EXPECT_FLOAT_EQ(w.rect.sizeDelta().x, 200);
  EXPECT_FALSE(w.tween.isPlaying);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"start"}));
}

// The world is not stepped here. Play itself writes the end and calls onOver before onStart, so a
// listener cannot count on onStart coming first.
TEST(RectTransformTween, WithNoDurationTheEndIsWrittenInsidePlayBeforeOnStart) {
  CardWorld w;
  w.tween.duration = 0;
  w.tween.Play();
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{300, 150}));
  EXPECT_FALSE(w.tween.isPlaying);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"over", "start"}));
}

// A delay moves the end out of Play and into a frame, which brings back the usual order of onStart
// before onOver.
TEST(RectTransformTween, WithNoDurationAndADelayTheEndComesInTheFrameTheDelayHasPassed) {
  CardWorld w;
  w.tween.duration = 0;
  w.tween.delay = 0.25f;
  w.tween.Play();
  w.world.Step();
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{100, 100}));
  w.world.Step();
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{300, 150}));  // 0.25 s counted in this frame
  EXPECT_EQ(w.calls, (std::vector<std::string>{"start", "over"}));
}

TEST(RectTransformTween, ASecondPlayDuringARunIsIgnoredAndAPlayAfterTheEndStartsFromHere) {
  CardWorld w;
  w.tween.Play();
  w.world.StepFrames(4);
  // A restart from here would need eight more steps and add a second "start" to calls.
  w.tween.Play();
  w.world.StepFrames(4);
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{300, 150}));
  EXPECT_EQ(w.calls, (std::vector<std::string>{"start", "over"}));

  w.tween.targetSizeDelta = {100, 100};
  w.tween.targetPosition = {0, 0};
  w.tween.Play();
  w.world.StepFrames(9);
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{100, 100}));
  EXPECT_EQ(w.calls.size(), 4u);
}

// With the start left at its default, 0.5 gives half of each end component. The dimensions 1 to 4
// choose the event with that many floats, while 0 and 5 call none and leave got empty.
TEST(RectTransformTween, ExtraTargetsGetTheValueOfTheirDimension) {
  struct Case {
    int dimension;
    std::string expected;  // which event ran, with the halfway value
  };
  const Case cases[] = {
      {1, "f 5"}, {2, "v2 5 10"}, {3, "v3 5 10 15"}, {4, "v4 5 10 15 20"}, {0, ""}, {5, ""},
  };
  for (const Case& c : cases) {
    RectTweenTarget extra;
    extra.dimension = c.dimension;
    extra.end = {10, 20, 30, 40};
    std::string got;
    auto put = [&got](std::string s) { got = std::move(s); };
    extra.onUpdateFloat.AddListener([&](float v) { put("f " + std::to_string(int(v))); });
    extra.onUpdateVector2.AddListener(
        [&](Vector2 v) { put("v2 " + std::to_string(int(v.x)) + " " + std::to_string(int(v.y))); });
    extra.onUpdateVector3.AddListener([&](engine::Vector3 v) {
      put("v3 " + std::to_string(int(v.x)) + " " + std::to_string(int(v.y)) + " " + std::to_string(int(v.z)));
    });
    extra.onUpdateVector4.AddListener([&](engine::Vector4 v) {
      put("v4 " + std::to_string(int(v.x)) + " " + std::to_string(int(v.y)) + " " + std::to_string(int(v.z)) + " " +
          std::to_string(int(v.w)));
    });
    extra.Update(0.5f);
    EXPECT_EQ(got, c.expected) << "dimension " << c.dimension;
  }
}

// The value follows the share of the width change already done, (200 - 100) / (300 - 100) = 0.5 at
// step four. Step eight makes two calls, its own and then the final 1.
TEST(RectTransformTween, ExtraTargetsFollowTheWidthProgressAndEndAtOne) {
  CardWorld w;
  std::vector<float> seen;
  RectTweenTarget extra;
  extra.end = {1, 0, 0, 0};
  extra.onUpdateFloat.AddListener([&](float v) { seen.push_back(v); });
  w.tween.extraTargets.push_back(std::move(extra));
  w.tween.Play();
  w.world.StepFrames(8);
  ASSERT_EQ(seen.size(), 9u);      // eight steps and the end
  EXPECT_FLOAT_EQ(seen[3], 0.5f);  // width 200 of 100 -> 300
  EXPECT_FLOAT_EQ(seen.back(), 1);
}

// An unchanged width leaves nothing to divide by for the width progress, and a zero height gives
// no usable aspect ratio. Extra targets must still get 0.5 after four of eight steps.
TEST(RectTransformTween, DegenerateSizesStayFinite) {
  struct Case {
    const char* name;
    Vector2 start, end;
  };
  const Case cases[] = {
      {"pure height change", {100, 100}, {100, 300}},
      {"zero start height", {100, 0}, {300, 150}},
      {"zero end height", {100, 100}, {300, 0}},
  };
  for (const Case& c : cases) {
    CardWorld w;
    w.rect.SetSizeDelta(c.start);
    w.tween.targetSizeDelta = c.end;
    std::vector<float> seen;
    RectTweenTarget extra;
    extra.end = {1, 0, 0, 0};
    extra.onUpdateFloat.AddListener([&](float v) { seen.push_back(v); });
    w.tween.extraTargets.push_back(std::move(extra));
    w.tween.Play();
    w.world.StepFrames(4);
    EXPECT_TRUE(std::isfinite(w.rect.sizeDelta().x) && std::isfinite(w.rect.sizeDelta().y)) << c.name;
    ASSERT_FALSE(seen.empty()) << c.name;
    EXPECT_FLOAT_EQ(seen.back(), 0.5f) << c.name;  // the plain progress halfway
    w.world.StepFrames(4);
    EXPECT_EQ(w.rect.sizeDelta(), c.end) << c.name;
  }
  // From no width: the constant-zero ease keeps the start corners, and no frame's size is NaN.
  for (auto ease : {TweenInfo::EaseType::Zero, TweenInfo::EaseType::Liner, TweenInfo::EaseType::One}) {
    CardWorld w;
    w.rect.SetSizeDelta({0, 100});
    w.tween.easeType = ease;
    w.tween.Play();
    for (int frame = 0; frame < 7; ++frame) {
      w.world.Step();
      const Vector2 size = w.rect.sizeDelta();
      EXPECT_TRUE(std::isfinite(size.x) && std::isfinite(size.y)) << static_cast<int>(ease) << " " << frame;
      if (ease == TweenInfo::EaseType::Zero) {
        EXPECT_EQ(size, (Vector2{0, 100})) << frame;
      }
    }
    // The last step writes the target without easing it, so even the constant-zero ease ends at
    // 300 x 150.
    w.world.Step();
    EXPECT_EQ(w.rect.sizeDelta(), (Vector2{300, 150})) << static_cast<int>(ease);
  }
}

TEST(RectTransformTween, DeactivationMidRunLetsTheNextPlayStart) {
  CardWorld w;
  w.tween.Play();
  w.world.StepFrames(2);
  w.card.SetActive(false);
  EXPECT_FALSE(w.tween.isPlaying);
  w.card.SetActive(true);
  w.tween.Play();
  w.world.StepFrames(2);
  // Disabling the component alone leaves the run going, so a Play then is still ignored.
  w.tween.SetEnabled(false);
  EXPECT_TRUE(w.tween.isPlaying);
  w.tween.Play();
  // Two steps were done before the component was disabled, so seven more are enough for the eight
  // of a full run.
  w.world.StepFrames(7);
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{300, 150}));
  EXPECT_EQ(w.calls, (std::vector<std::string>{"start", "start", "over"}));
}

// Stop leaves the width at the 200 of step four, as Terminate does, and the next Play runs from
// there to the end.
TEST(RectTransformTween, OneShotGroupsPlayAndStopTheirRectTweens) {
  CardWorld w;
  auto& group = w.card.AddComponent<TweenOneShootControl>();
  group.Play();
  EXPECT_TRUE(w.tween.isPlaying);
  w.world.StepFrames(4);
  group.Stop();
  w.world.StepFrames(8);
  EXPECT_FALSE(w.tween.isPlaying);
  EXPECT_FLOAT_EQ(w.rect.sizeDelta().x, 200);
  group.Play();
  w.world.StepFrames(9);
  EXPECT_EQ(w.rect.sizeDelta(), (Vector2{300, 150}));
}

}  // namespace
}  // namespace qylvane
