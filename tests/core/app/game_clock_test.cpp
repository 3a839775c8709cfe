/*
 * Checks which source GameClock takes its delta and its host from. A delta set by hand comes
 * first, then the frame clock's, then the engine's scaled delta; the host is the one set, or else
 * the GameManager instance. Both choices are made when they are asked for, and a new TestWorld
 * must start without either override.
 */
#include "core/app/game_clock.h"

#include <gtest/gtest.h>

#include "core/app/frame_control.h"
#include "core/app/game_manager.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"

namespace {

using engine::testing::TestWorld;
using qylvane::GameClock;

TEST(GameClock, WithoutAFrameClockTheDeltaIsTheEnginesScaledDelta) {
  TestWorld world(0.125);
  world.time().SetTimeScale(0.5);
  world.Step();
  // 0.125 * 0.5 is exact in binary, so the comparison needs no tolerance.
  EXPECT_EQ(GameClock::Current().DeltaTime(), 0.0625f);
}

TEST(GameClock, AFrameClockFeedsItsDeltaToEveryReaderOfTheFrame) {
  // The engine's frames last 1/8 s; the frame clock hands out one refresh period of the display.
  TestWorld world(0.125);
  world.time().SetDisplayRefreshRate({64, 1});
  world.Create("frame clock").AddComponent<qylvane::FrameControl>();
  world.Step();
  EXPECT_EQ(GameClock::Current().DeltaTime(), 1.0f / 64);
  EXPECT_EQ(qylvane::GameManager::DeltaTime(), 1.0f / 64);
}

TEST(GameClock, AFixedDeltaStandsInForTheFrameClockUntilCleared) {
  TestWorld world(0.125);
  world.time().SetDisplayRefreshRate({64, 1});
  world.Create("frame clock").AddComponent<qylvane::FrameControl>();
  world.Step();
  GameClock& clock = GameClock::Current();
  clock.SetDeltaTime(0.25f);
  // The override has to outlast a step, in which the frame clock produces a new delta of its own.
  world.Step();
  EXPECT_EQ(clock.DeltaTime(), 0.25f);
  EXPECT_EQ(qylvane::FrameControl::DeltaTime(), 1.0f / 64) << "the frame clock itself is untouched";
  clock.SetDeltaTime(std::nullopt);
  // Read without another step: clearing takes effect at once and uncovers the delta the frame
  // clock already holds.
  EXPECT_EQ(clock.DeltaTime(), 1.0f / 64);
}

TEST(GameClock, TheHostIsTheOneSetElseTheAppRoot) {
  TestWorld world;
  GameClock& clock = GameClock::Current();
  EXPECT_EQ(clock.host(), nullptr);

  auto& root = world.Create("app root").AddComponent<qylvane::GameManager>();
  // The clock was fetched before the root existed, so the root is looked up on each call and not
  // stored.
  EXPECT_EQ(clock.host(), &root);

  engine::GameObject& other = world.Create("tool host");
  auto& set = other.AddComponent<engine::Behaviour>();
  clock.SetHost(&set);
  EXPECT_EQ(clock.host(), &set);
  engine::Destroy(&other);
  EXPECT_EQ(clock.host(), &root) << "a host that is gone hands back to the app root";
}

TEST(GameClock, ANewRuntimeStartsWithTheFrameClocksDeltaAndNoHost) {
  {
    TestWorld world(0.125);
    // Set to 1.0 so that a leftover override could not be mistaken for the 0.125 expected in the
    // second world.
    GameClock::Current().SetDeltaTime(1.0f);
    GameClock::Current().SetHost(&world.Create("host").AddComponent<engine::Behaviour>());
  }
  TestWorld world(0.125);
  world.Step();
  EXPECT_EQ(GameClock::Current().DeltaTime(), 0.125f);
  EXPECT_EQ(GameClock::Current().host(), nullptr);
}

}  // namespace
