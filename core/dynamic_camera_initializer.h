// Lets the main camera render into the scalable buffers when it is created on the Vulkan interface,
// the only one whose buffers the render scale can shrink. Elsewhere it does nothing.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class DynamicCameraInitializer : public engine::Behaviour {
 public:
  // The camera component of the main camera (set when the scene is built).
  engine::Ref<engine::Component> mainCamera;

 protected:
  void Awake() override;
};

}  // namespace qylvane
