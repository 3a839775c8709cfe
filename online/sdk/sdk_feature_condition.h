// Shows its object only in builds whose platform SDK requires the feature named in the scene.
#pragma once

#include <string>

#include "engine/core/behaviour.h"

namespace qylvane {

class SDKFeatureCondition : public engine::Behaviour {
 public:
  std::string feature;

 protected:
  void Start() override;
};

}  // namespace qylvane
