// Keeps its object only where the platform SDK requires a feature: when the object is created it is
// deactivated unless the SDK requires `feature` (it requires none before it is initialised).
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace qylvane::behaviours {

class FeatureConditionalObject : public engine::Behaviour {
 public:
  std::string feature;

 protected:
  void Awake() override;
};

}  // namespace qylvane::behaviours
