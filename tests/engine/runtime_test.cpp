/*
 * Checks that services live and end with their runtime, that log lines reach a sink with their
 * level, and that queued work runs in rounds.
 */
#include "engine/core/runtime.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
  int value = 0;
};

TEST(Runtime, ServicesAreMadeOnceAndANewRuntimeStartsClean) {
  {
    // The inner scope ends this runtime before the next one is built.
    engine::Runtime rt;
    rt.Get<Counter>().value = 5;
    EXPECT_EQ(engine::Runtime::Current().Get<Counter>().value, 5);
  }
  engine::Runtime fresh;
  // Find doesn't create the service but Get does, so Find has to come first.
  EXPECT_EQ(fresh.Find<Counter>(), nullptr);
  EXPECT_EQ(fresh.Get<Counter>().value, 0);
}

TEST(Runtime, LogLinesReachACapturingSinkExactly) {
  engine::Runtime rt;
  auto sink = std::make_shared<engine::CapturingLogSink>();
  rt.log().AddSink(sink);
  engine::Log::Warning("Request timeout: http://x");
  EXPECT_TRUE(sink->Contains(engine::LogLevel::Warning, "Request timeout: http://x"));
  EXPECT_FALSE(sink->Contains(engine::LogLevel::Error, "Request timeout: http://x"));
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  engine::MainThreadQueue q;
  int ran = 0;
  q.Post([&] {
    ++ran;
    // If a drain also ran work added meanwhile, work that posts itself again would never let it
    // finish.
    q.Post([&] { ++ran; });
  });
  EXPECT_EQ(q.Drain(), 1u);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(q.Drain(), 1u);
  EXPECT_EQ(ran, 2);
}

}  // namespace
