/*
 * Drives engine::LoggedCall directly and through the frame loop, throwing values that derive from
 * std::exception and values that do not. A throw must come back as false plus one Error entry that
 * joins the place to the message, while a normal return gives true and leaves the log empty. A
 * TestWorld is built before the calls because its log is where the entries are looked up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/frame_loop.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "engine/testing/test_world.h"

namespace {

using engine::testing::TestWorld;

struct ThrownCase {
  const char* name;
  std::function<void()> call;
  const char* logged;
};

// A thrown literal arrives as a const char*, so its text can be logged just like that of a
// std::string. An int carries no text and gets the fallback "unknown exception".
const ThrownCase kThrown[] = {
    {"std::exception", [] { throw std::runtime_error("disk full"); }, "Exception in saving: disk full"},
    {"int", [] { throw 42; }, "Exception in saving: unknown exception"},
    {"string literal", [] { throw "no slot left"; }, "Exception in saving: no slot left"},
    {"std::string", [] { throw std::string("bad slot"); }, "Exception in saving: bad slot"},
};

TEST(LoggedCall, WhateverIsThrownIsLoggedWithThePlaceAndMessage) {
  for (const ThrownCase& c : kThrown) {
    // A fresh world per row keeps the count of one from including earlier rows.
    TestWorld world;
    EXPECT_FALSE(engine::LoggedCall("Exception in saving", c.call)) << c.name;
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 1u) << c.name;
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, c.logged)) << c.name;
  }
}

TEST(LoggedCall, ACallThatReturnsLogsNothingAndNeverMakesThePlaceText) {
  TestWorld world;
  bool ran = false;
  bool placeMade = false;
  // The place may also be a callable, which is run only once something has been thrown, so a
  // successful call does not pay for building the string.
  EXPECT_TRUE(engine::LoggedCall(
      [&] {
        placeMade = true;
        return std::string("Exception in nothing");
      },
      [&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(placeMade);
  EXPECT_TRUE(world.log().entries.empty());
}

// Values not derived from std::exception, thrown at the frame's boundaries: each is logged where it
// happened and the frame goes on to the next step.
struct ThrowsAnInt : engine::Behaviour {
  void Update() override { throw 7; }
};

TEST(LoggedCall, TheFramesBoundariesCatchValuesOfAnyType) {
  TestWorld world;
  world.Create("thrower").AddComponent<ThrowsAnInt>();
  int rendered = 0;
  auto& loop = engine::FrameLoop::Current();
  loop.AddHook(engine::FrameStage::EndOfFrame, [] { throw "hook gave up"; });
  // Render comes after queued work, Update and EndOfFrame, so one run of this hook proves that
  // none of the three throws cut the frame short.
  loop.AddHook(engine::FrameStage::Render, [&] { ++rendered; });
  world.runtime().mainThread().Post([] { throw std::string("queued work gave up"); });
  world.Step();
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Exception in Update of 'thrower': unknown exception"));
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Exception in EndOfFrame hook: hook gave up"));
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Exception in main-thread work: queued work gave up"));
  EXPECT_EQ(rendered, 1);
}

}  // namespace
