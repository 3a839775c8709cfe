/*
 * Decides once, in `Awake`; an unset hook counts as not required, and nothing here reactivates the
 * object later.
 */
#include "ui/behaviours/feature_conditional_object.h"

#include "ui/conditions/ui_game_services.h"

namespace qylvane::behaviours {

void FeatureConditionalObject::Awake() {
  const auto& required = UIGameServices::Current().featureRequiredBySDK;
  if (!required || !required(feature)) gameObject().SetActive(false);
}

}  // namespace qylvane::behaviours
