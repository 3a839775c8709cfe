// The account window's tween library against the kit it is a policy of: its own lazily made manager
// that warns once, the engine's frame time, the exact end of a curve ease, no start callback for an
// immediate play, its eleven kinds, and state controls that see only its own tweens.
#include <gtest/gtest.h>

#include "core/app/game_clock.h"
#include "core/maths/get_ease.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/fast_tween/get_ease.h"
#include "ui/fast_tween/tween_info.h"
#include "ui/fast_tween/tween_manager.h"
#include "ui/fast_tween/tween_one_shoot_control.h"
#include "ui/fast_tween/tween_state_control.h"
#include "ui/tween/tween_manager.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;
using Kind = FastTween::TweenInfo::Kind;

size_t Warnings(TestWorld& world, const std::string& text) {
  size_t n = 0;
  for (auto& e : world.log().entries)
    if (e.level == engine::LogLevel::Warning && e.text == text) ++n;
  return n;
}

FastTween::TweenInfo& GroupFade(engine::GameObject& o, float to, float duration) {
  auto& group = o.AddComponent<engine::CanvasGroup>();
  auto& tween = o.AddComponent<FastTween::TweenInfo>();
  tween.targetComponent = &group;
  tween.SetKind(Kind::GroupFade);
  tween.target = to;
  tween.duration = duration;
  return tween;
}

TEST(FastTween, TheFirstPlayMakesTheLibrarysOwnManagerOnceWithAWarning) {
  TestWorld world(0.125);
  auto& first = GroupFade(world.Create("a"), 0, 0.5f);
  auto& second = GroupFade(world.Create("b"), 0, 0.5f);
  first.Play();
  FastTween::TweenManager* manager = FastTween::TweenManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->gameObject().name(), "TweenManager");
  EXPECT_EQ(TweenManager::Instance(), nullptr) << "the game's kit stays without a manager";
  second.Play();
  EXPECT_EQ(FastTween::TweenManager::Instance(), manager);
  EXPECT_EQ(Warnings(world, FastTween::TweenManager::kAutoCreatedWarning), 1u);
  world.StepFrames(2);
  EXPECT_NEAR(first.gameObject().GetComponent<engine::CanvasGroup>()->alpha(), 0.5f, 1e-4);
  world.StepFrames(3);
  EXPECT_EQ(second.gameObject().GetComponent<engine::CanvasGroup>()->alpha(), 0);
  EXPECT_TRUE(first.isOver);

  // A second library manager gives way; a kit manager is another one altogether.
  world.Create("extra").AddComponent<FastTween::TweenManager>();
  world.Step();
  EXPECT_EQ(FastTween::TweenManager::Instance(), manager);
  auto& kit = world.Create("kit").AddComponent<TweenManager>();
  EXPECT_EQ(TweenManager::Instance(), &kit);
  EXPECT_EQ(FastTween::TweenManager::Instance(), manager);
}

TEST(FastTween, RunsOnTheEnginesFrameTimeNotTheGamesClock) {
  TestWorld world(0.125);
  GameClock::Current().SetDeltaTime(0.0f);
  auto& tween = GroupFade(world.Create("a"), 0, 0.5f);
  tween.Play();
  world.StepFrames(2);
  EXPECT_NEAR(tween.gameObject().GetComponent<engine::CanvasGroup>()->alpha(), 0.5f, 1e-4);
}

TEST(FastTween, ACurveEaseEndsOnTheExactTarget) {
  TestWorld world(0.125);
  auto& tween = GroupFade(world.Create("a"), 0.2f, 0.25f);
  tween.easeType = TweenInfo::EaseType::AnimationCurve;
  tween.curve = engine::AnimationCurve::Linear(0, 0, 1, 3);
  tween.Play();
  world.StepFrames(4);
  EXPECT_FLOAT_EQ(tween.gameObject().GetComponent<engine::CanvasGroup>()->alpha(), 0.2f);
}

TEST(FastTween, AnImmediatePlayWritesTheEndAndCompletesWithoutStarting) {
  TestWorld world;
  engine::GameObject& o = world.Create("a");
  auto& image = o.AddComponent<engine::Image>();
  image.SetColor({0.2f, 0.4f, 0.6f, 1});
  auto& tween = o.AddComponent<FastTween::TweenInfo>();
  tween.targetComponent = &image;
  tween.SetKind(Kind::Fade);
  tween.target = 0.25f;
  tween.useOnStart = tween.useOnComplete = true;
  int started = 0, completed = 0;
  tween.onStart.AddListener([&] { ++started; });
  tween.onComplete.AddListener([&] { ++completed; });
  tween.Play();
  EXPECT_EQ(started, 0);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(image.color().a, 0.25f);
  EXPECT_FLOAT_EQ(image.color().r, 0.2f);
  EXPECT_EQ(FastTween::TweenManager::Instance(), nullptr);

  // A kind past the eleven is refused.
  tween.tweenType = TweenInfo::TweenType::Rotate;
  tween.target3 = {0, 0, 90};
  tween.Play();
  EXPECT_EQ(completed, 1);
}

// Sample j of curve n as the curves are defined: linear; then for the powers 2 to 5 the in curve p^k,
// the out curve 1 - (1 - p)^k and the in-out curve, the in curve squeezed into the first half and the
// out curve into the second; then all zeros and all ones.
float DefinedSample(int curve, int j) {
  const auto power = [](float p, int k) {
    float r = 1;
    for (int i = 0; i < k; ++i) r *= p;
    return r;
  };
  const auto in = [&](int k, int i) { return power(static_cast<float>(i) / 100.0f, k); };
  const auto out = [&](int k, int i) { return 1 - power(1 - static_cast<float>(i) / 100.0f, k); };
  if (curve == 0) return static_cast<float>(j) / 100.0f;
  if (curve == 13) return 0;
  if (curve == 14) return 1;
  const int k = (curve - 1) / 3 + 2;
  switch ((curve - 1) % 3) {
    case 0: return in(k, j);
    case 1: return out(k, j);
    default:
      if (j == 100) return 1;
      return j < 50 ? 0.5f * in(k, 2 * j) : 0.5f + 0.5f * out(k, 2 * (j - 50));
  }
}

TEST(FastTween, ItsEaseTablesHoldTheGamesFirstFifteenCurves) {
  for (int curve = 0; curve < FastTween::GetEase::kCurveCount; ++curve)
    for (int i = 0; i <= 100; ++i)
      EXPECT_NEAR(FastTween::GetEase::GetEaseWithIndex(i, curve), DefinedSample(curve, i), 2e-7f)
          << "curve " << curve << " sample " << i;
  // A few samples written out.
  EXPECT_EQ(FastTween::GetEase::GetEaseWithIndex(25, 1), 0.0625f);             // p^2 at 0.25, not a sine
  EXPECT_EQ(FastTween::GetEase::GetEaseWithIndex(50, 3), 0.5f);                // the in-out curves meet at 0.5
  EXPECT_NEAR(FastTween::GetEase::GetEaseWithIndex(50, 5), 0.875f, 1e-7);      // 1 - 0.5^3
  EXPECT_NEAR(FastTween::GetEase::GetEaseWithIndex(10, 10), 1e-5f, 1e-11);     // 0.1^5
  EXPECT_NEAR(FastTween::GetEase::GetEaseWithIndex(75, 12), 0.984375f, 1e-7);  // 0.5 + 0.5 x (1 - 0.5^5)
  EXPECT_EQ(FastTween::GetEase::GetEaseWithIndex(100, 13), 0);
  EXPECT_EQ(FastTween::GetEase::GetEaseWithIndex(0, 14), 1);
  EXPECT_EQ(FastTween::GetEase::GetEaseWithIndex(-5, 2), 0);
  EXPECT_EQ(FastTween::GetEase::GetEaseWithIndex(250, 2), 1);
  EXPECT_EQ(FastTween::GetEase::GetEaseWithProgress(-1, 0), 0);
  EXPECT_EQ(FastTween::GetEase::GetEaseWithProgress(2, 0), 1);
  EXPECT_NEAR(FastTween::GetEase::GetEaseWithProgress(0.505f, 0), 0.505f, 1e-6);
}

TEST(FastTween, StateAndOneShotControlsPlayOnlyTheLibrarysTweens) {
  TestWorld world(0.125);
  engine::GameObject& state = world.Create("state0");
  auto& mine = GroupFade(state, 0, 0.25f);
  auto& kitGroup = world.Create("kit target").AddComponent<engine::CanvasGroup>();
  auto& kit = state.AddComponent<TweenInfo>();
  kit.targetComponent = &kitGroup;
  kit.tweenType = TweenInfo::TweenType::GroupFade;
  kit.duration = 0.25f;
  engine::GameObject& host = world.Create("host", nullptr, false);
  auto& control = host.AddComponent<FastTween::TweenStateControl>();
  control.stateAnimationControllers = {&state};
  host.SetActive(true);
  control.SetState(0);
  world.StepFrames(4);
  EXPECT_EQ(mine.gameObject().GetComponent<engine::CanvasGroup>()->alpha(), 0);
  EXPECT_EQ(kitGroup.alpha(), 1) << "the kit's tween is not the library's to play";

  auto& shot = state.AddComponent<FastTween::TweenOneShootControl>();
  ASSERT_EQ(shot.tweenInfos().size(), 1u);
  mine.target = 1;
  shot.Play();
  world.StepFrames(4);
  EXPECT_EQ(mine.gameObject().GetComponent<engine::CanvasGroup>()->alpha(), 1);
}

}  // namespace
}  // namespace qylvane
