// Runs a test world's frames until a condition holds, for work that waits on real sockets. The wall
// limit only stops a test that would hang; the test then fails on its own condition.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/testing/test_world.h"

namespace qylvane::testing {

inline bool StepUntil(engine::testing::TestWorld& world, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    world.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace qylvane::testing
