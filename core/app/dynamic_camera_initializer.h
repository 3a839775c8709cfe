// Lets the main camera render into the scalable buffers when it is created on the Vulkan interface,
// the only one whose buffers the render scale can shrink. Elsewhere it does nothing.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace qylvane {

class DynamicCameraInitializer : public engine::Behaviour {
 public:
  // Set when the scene is built.
  engine::Ref<engine::Camera> mainCamera;

 protected:
  void Awake() override;
};

}  // namespace qylvane
