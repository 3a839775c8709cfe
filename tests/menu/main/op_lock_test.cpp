/*
 * Checks the lock that lets one menu action through per frame. Acquire succeeds once and then
 * refuses until the world has stepped, with no release call by the taker. Buttons sharing the main
 * menu's lock compete for it in update order, while a separately created lock is unaffected.
 */
#include "menu/main/op_lock.h"

#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/testing/test_world.h"

namespace qylvane::menu {
namespace {

using engine::testing::TestWorld;

// Two page buttons pressed in one frame, as the first of them updates before the second.
class PageButton : public engine::Behaviour {
 public:
  OpLock* lock = nullptr;
  bool pressed = false;
  int accepted = 0;

 protected:
  void Update() override {
    if (pressed && lock->Acquire()) ++accepted;
    // Cleared even when the lock refused, so a refused press is dropped and not retried in the
    // next frame.
    pressed = false;
  }
};

TEST(OpLock, TheFirstActionOfAFrameIsTakenAndTheNextOnlyInALaterFrame) {
  TestWorld world;
  auto& first = world.Create("First").AddComponent<PageButton>();
  auto& second = world.Create("Second").AddComponent<PageButton>();
  first.lock = second.lock = &OpLock::MainMenu();
  world.Step();
  first.pressed = second.pressed = true;
  world.Step();
  EXPECT_EQ(first.accepted, 1);
  EXPECT_EQ(second.accepted, 0) << "one action a frame";
  EXPECT_FALSE(OpLock::MainMenu().taken()) << "free again once the frame's updates are over";
  // Only the second button is pressed now, so its earlier refusal came from the shared lock and
  // not from the button.
  second.pressed = true;
  world.Step();
  EXPECT_EQ(second.accepted, 1);
}

TEST(OpLock, EachKeeperHasItsOwnAndTheMenusIsShared) {
  TestWorld world;
  OpLock holder;
  EXPECT_TRUE(OpLock::MainMenu().Acquire());
  EXPECT_FALSE(OpLock::MainMenu().Acquire());
  EXPECT_TRUE(holder.Acquire()) << "the card holder's lock is its own";
  world.Step();
  EXPECT_TRUE(holder.Acquire());
}

}  // namespace
}  // namespace qylvane::menu
