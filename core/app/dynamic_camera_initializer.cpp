/*
 * Checks the graphics device once, in Awake, so the camera must be assigned before then to be
 * switched over.
 */
#include "core/app/dynamic_camera_initializer.h"

#include "engine/platform/graphics_info.h"

namespace qylvane {

void DynamicCameraInitializer::Awake() {
  engine::GraphicsInfo& graphics = engine::GraphicsInfo::Current();
  if (graphics.deviceType() != engine::GraphicsDeviceType::Vulkan || !mainCamera) return;
  graphics.SetAllowDynamicResolution(*mainCamera, true);
}

}  // namespace qylvane
