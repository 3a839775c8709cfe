/*
 * Checks that achievement listeners run in the order they were added and may drop out during a
 * notification, and that the device identifier stays the same 32-digit lowercase hex text and
 * differs from the machine id.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/platform/device_identifier.h"
#include "engine/testing/test_world.h"
#include "online/neighbours/achievement_updates.h"

namespace qylvane {
namespace {

TEST(AchievementUpdates, ListenersRunInOrderAndMayRemoveThemselvesWhileRunning) {
  engine::testing::TestWorld world;
  std::vector<std::string> calls;
  using Tab = AchievementUpdates;
  // Declared ahead of the call because the callback captures it by reference and reads it when it
  // runs, by which time the returned id is in it.
  Tab::ListenerId first = 0;
  first = Tab::AddOnAchievementUpdated([&] {
    calls.push_back("first");
    Tab::RemoveOnAchievementUpdated(first);
  });
  Tab::ListenerId second = Tab::AddOnAchievementUpdated([&] { calls.push_back("second"); });
  Tab::OnAchievementUpdated();
  Tab::OnAchievementUpdated();
  Tab::RemoveOnAchievementUpdated(second);
  Tab::RemoveOnAchievementUpdated(12345);
  Tab::OnAchievementUpdated();
  // The first round calls both, the second only the one that stayed, the third neither.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second"}));
}

TEST(DeviceIdentifier, IsADigestThatStaysTheSame) {
  engine::testing::TestWorld world;
  std::string id = engine::DeviceIdentifier::Get();
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
  EXPECT_EQ(engine::DeviceIdentifier::Get(), id);
  // The machine id has the same form: the digest must not be the id itself.
  std::string machineId;
  std::ifstream("/etc/machine-id") >> machineId;
  // A missing or empty file leaves nothing to compare with.
  if (!machineId.empty()) {
    EXPECT_NE(id, machineId);
  }
}

}  // namespace
}  // namespace qylvane
