// The maths of an orthographic 2D camera: which world rectangle it shows on a screen of a given pixel
// size, and the mapping between screen pixels (origin at the bottom left, y up) and world points.
#pragma once

#include "engine/core/math.h"

namespace engine {

class CameraProjection {
 public:
  CameraProjection() = default;
  CameraProjection(float orthographicSize, Vector2 position, int screenWidth, int screenHeight)
      : orthographicSize(orthographicSize), position(position) {
    SetScreenSize(screenWidth, screenHeight);
  }

  // Half the visible height in world units.
  float orthographicSize = 5.0f;
  // The world point at the centre of the screen.
  Vector2 position;

  // Sizes below one pixel count as one, so that no mapping divides by zero.
  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  // Screen width over height.
  float Aspect() const { return static_cast<float>(screenWidth_) / static_cast<float>(screenHeight_); }
  // Screen pixels per world unit; 0 when the size is 0.
  float PixelsPerUnit() const;

  // Screen (0, 0) is the bottom-left corner of the screen, (width, height) its top-right corner.
  Vector2 ScreenToWorld(Vector2 screen) const;
  // With a size of 0 every world point maps to the centre of the screen.
  Vector2 WorldToScreen(Vector2 world) const;
  // The world rectangle the screen shows.
  Rect VisibleWorldRect() const;

 private:
  int screenWidth_ = 1;
  int screenHeight_ = 1;
};

}  // namespace engine
