// The turn-page buttons' rate limit: one turn per 0.2 s, the latest tap of a cooldown remembered,
// nothing while hidden or without a usable handler.
#include "menu/frame/turn_page_cooldown.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qylvane::menu {
namespace {

// Steps frames of `dt`, tapping at the given frames; returns the turns in order.
struct Tap {
  int frame;
  bool toRight;
};
std::vector<bool> Play(TurnPageCooldown& cooldown, const std::vector<Tap>& taps, int frames, float dt,
                       bool usable = true, int hideAt = -1) {
  std::vector<bool> turns;
  for (int frame = 0; frame < frames; ++frame) {
    if (frame == hideAt) cooldown.SetShow(false);
    for (const Tap& tap : taps)
      if (tap.frame == frame)
        if (auto turn = cooldown.Tap(tap.toRight, usable)) turns.push_back(*turn);
    if (auto turn = cooldown.Tick(dt, usable)) turns.push_back(*turn);
  }
  return turns;
}

TEST(TurnPageCooldown, ThreeQuickTapsTurnNowAndOnceMoreWithTheLast) {
  TurnPageCooldown cooldown;
  // Frames of 1/16 s: taps at 0, 1/16 and 2/16 s, all within the 0.2 s.
  EXPECT_EQ(Play(cooldown, {{0, true}, {1, true}, {2, false}}, 10, 0.0625f), (std::vector<bool>{true, false}));
  EXPECT_FALSE(cooldown.pendingOp());
}

TEST(TurnPageCooldown, TapsApartTurnEachTime) {
  TurnPageCooldown cooldown;
  EXPECT_EQ(Play(cooldown, {{0, true}, {5, false}}, 10, 0.0625f), (std::vector<bool>{true, false}));
}

TEST(TurnPageCooldown, HidingDropsTheRememberedTurnAndStopsTheCooldown) {
  TurnPageCooldown cooldown;
  EXPECT_EQ(Play(cooldown, {{0, true}, {1, false}}, 10, 0.0625f, true, 2), (std::vector<bool>{true}));
  EXPECT_FALSE(cooldown.pendingOp());
  EXPECT_FLOAT_EQ(cooldown.cd(), 0);
  TurnPageCooldown shown;
  ASSERT_TRUE(shown.Tap(true, true));
  shown.SetShow(false);
  shown.SetShow(true);
  EXPECT_TRUE(shown.Tap(false, true)) << "hiding cleared the cooldown";
  TurnPageCooldown frozen;
  ASSERT_TRUE(frozen.Tap(true, true));
  frozen.SetShow(false);
  EXPECT_FALSE(frozen.Tick(1, true));
}

TEST(TurnPageCooldown, WithoutAUsableHandlerNothingTurnsAndNoCooldownStarts) {
  TurnPageCooldown cooldown;
  EXPECT_FALSE(cooldown.Tap(true, false));
  EXPECT_FLOAT_EQ(cooldown.cd(), 0);
  EXPECT_EQ(cooldown.Tap(false, true), std::optional<bool>(false));
}

}  // namespace
}  // namespace qylvane::menu
