/*
 * Converts points between the world and the camera's pixels by way of the camera's own space, and
 * keeps the camera in the render registry while it is enabled.
 */
#include "engine/render/camera.h"

#include "engine/core/transform.h"
#include "engine/render/render_registry.h"

namespace engine {

Camera* Camera::main() { return RenderRegistry::Current().mainCamera(); }

void Camera::SetPixelSize(int width, int height) {
  // A zero-sized window (minimised) keeps the last usable size rather than dividing by zero.
  if (width > 0 && height > 0) pixelWidth_ = width, pixelHeight_ = height;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  // The transform takes out position, rotation and scale, so the projection can be centred on the
  // origin. Depth bypasses the projection.
  Vector3 view = transform().InverseTransformPoint(world);
  Vector2 screen = viewProjection().WorldToScreen({view.x, view.y});
  return {screen.x, screen.y, view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 view = viewProjection().ScreenToWorld({screen.x, screen.y});
  // Undoes the two steps of WorldToScreenPoint in reverse order, with the depth put back before
  // the transform is applied.
  return transform().TransformPoint({view.x, view.y, screen.z});
}

void Camera::OnEnable() { RenderRegistry::Current().Add(*this); }
void Camera::OnDisable() { RenderRegistry::Current().Remove(*this); }

}  // namespace engine
