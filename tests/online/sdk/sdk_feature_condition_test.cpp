/*
 * Checks that a component keeps its game object active only if the installed SDK says it requires
 * the named feature.
 */
#include "online/sdk/sdk_feature_condition.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/test_world.h"
#include "online/sdk/desktop_sdk.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_optional_interfaces.h"

namespace qylvane {
namespace {

// The desktop SDK, plus the one required feature "bluetooth".
class FeatureSDK : public DesktopSDK, public IRequiredFeaturesSDK {
 public:
  bool CheckIfFeatureRequired(const std::string& feature) override { return feature == "bluetooth"; }
};

TEST(SDKFeatureConditionShows, ItsObjectStaysExactlyWhenTheSDKRequiresTheFeature) {
  struct Case {
    const char* feature;
    bool withSDK;
    bool active;
  };
  // The last case asks for a feature that FeatureSDK would require but installs no SDK, so the
  // object must be hidden then too.
  for (Case c : {Case{"bluetooth", true, true}, Case{"nfc", true, false}, Case{"bluetooth", false, false}}) {
    SCOPED_TRACE(std::string(c.feature) + (c.withSDK ? " with the SDK" : " without an SDK"));
    engine::testing::TestWorld world;
    if (c.withSDK) SDKHelper::SetImplement(std::make_shared<FeatureSDK>());
    engine::GameObject& object = world.Create("bluetooth settings");
    // The feature is set before the first step, because the condition is expected to have decided
    // by the end of it.
    object.AddComponent<SDKFeatureCondition>().feature = c.feature;
    world.Step();
    EXPECT_EQ(object.activeSelf(), c.active);
  }
}

}  // namespace
}  // namespace qylvane
