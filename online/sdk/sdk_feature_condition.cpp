/*
 * Deactivates its object at start unless an initialised SDK requires the feature.
 */
#include "online/sdk/sdk_feature_condition.h"

#include "online/sdk/sdk_helper.h"

namespace qylvane {

void SDKFeatureCondition::Start() { gameObject().SetActive(SDKHelper::CheckIfFeatureRequiredBySDK(feature)); }

}  // namespace qylvane
