#include <gtest/gtest.h>

#include "engine/platform/gyroscope_service.h"
#include "engine/platform/network_reachability.h"
#include "engine/testing/scripted_gyroscope.h"
#include "engine/testing/scripted_reachability.h"
#include "engine/testing/test_world.h"

namespace engine::testing {
namespace {

TEST(ScriptedGyroscope, TheDesktopHasNoneAndTheScriptedOneTurnsOnlyOnceSwitchedOnOneRateAFrame) {
  TestWorld world;
  EXPECT_EQ(GyroscopeService::Current().device(), nullptr) << "no gyroscope on the desktop";

  auto gyro = ScriptedGyroscope::Install();
  Gyroscope* device = GyroscopeService::Current().device();
  ASSERT_EQ(device, gyro.get());
  // A rate set while the device is off is kept, and it shows as soon as the device is enabled.
  gyro->SetRotationRate({0, 2, 0});
  EXPECT_EQ(device->rotationRate(), (Vector3{})) << "switched off, it reads nothing";
  device->SetEnabled(true);
  EXPECT_EQ(device->rotationRate(), (Vector3{0, 2, 0}));
  EXPECT_EQ(gyro->enableCount(), 1);

  // Each step takes one rate from the queue. The third step finds it empty, so -1 stays.
  gyro->QueueRates({{0, 1, 0}, {0, -1, 0}});
  world.Step();
  EXPECT_EQ(device->rotationRate().y, 1);
  world.Step();
  EXPECT_EQ(device->rotationRate().y, -1);
  world.Step();
  EXPECT_EQ(device->rotationRate().y, -1) << "the last rate holds";
}

TEST(ScriptedReachability, ItAnswersWhatTheTestSetsAndTheDesktopIsNeverOnCarrierData) {
  TestWorld world;
  NetworkReachabilityService& service = NetworkReachabilityService::Current();
  // Only carrier data is ruled out, since the machine running the test may or may not have a
  // network.
  EXPECT_NE(service.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);

  auto script = ScriptedReachability::Install(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(service.Reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
  script->Set(NetworkReachability::NotReachable);
  EXPECT_EQ(service.Reachability(), NetworkReachability::NotReachable);
  // Counts the two reads since the installation, not the earlier desktop one.
  EXPECT_EQ(script->askedCount(), 2);
  EXPECT_STREQ(ToString(NetworkReachability::ReachableViaLocalAreaNetwork), "ReachableViaLocalAreaNetwork");
}

}  // namespace
}  // namespace engine::testing
