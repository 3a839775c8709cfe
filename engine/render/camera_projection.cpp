/*
 * Maps between pixels and world units by measuring from the screen's centre, which shows
 * `position`. One scale, taken from the height, serves both axes; the width only decides how much
 * is seen sideways.
 */
#include "engine/render/camera_projection.h"

#include <algorithm>

namespace engine {

void CameraProjection::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(width, 1);
  screenHeight_ = std::max(height, 1);
}

float CameraProjection::PixelsPerUnit() const {
  // Size 5 on a screen 1920 pixels high gives 1920 / 10 = 192 pixels per unit.
  return orthographicSize != 0.0f ? static_cast<float>(screenHeight_) / (2.0f * orthographicSize) : 0.0f;
}

Vector2 CameraProjection::ScreenToWorld(Vector2 screen) const {
  // Worked out directly rather than as 1 / PixelsPerUnit(), which is 0 for a size of 0; here such
  // a size maps every pixel to `position`.
  const float unitsPerPixel = 2.0f * orthographicSize / static_cast<float>(screenHeight_);
  const Vector2 fromCentre{screen.x - screenWidth_ * 0.5f, screen.y - screenHeight_ * 0.5f};
  return position + fromCentre * unitsPerPixel;
}

Vector2 CameraProjection::WorldToScreen(Vector2 world) const {
  const float ppu = PixelsPerUnit();
  const Vector2 fromCentre = (world - position) * ppu;
  return {screenWidth_ * 0.5f + fromCentre.x, screenHeight_ * 0.5f + fromCentre.y};
}

Rect CameraProjection::VisibleWorldRect() const {
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * Aspect();
  return {position.x - halfWidth, position.y - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight};
}

}  // namespace engine
