// An orthographic camera: it shows `orthographicSize` world units above and below its transform's
// position (the view follows the transform's rotation and scale too), at the aspect of its pixel size.
// Screen points are in pixels with the origin at the bottom left, as touches are.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/camera_projection.h"

namespace engine {

class Camera : public Component {
 public:
  // The main camera of the render registry (null when none is enabled).
  static Camera* main();

  // Half the view's height in world units.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  Color backgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(Color color) { backgroundColor_ = color; }
  // Whether this camera may be the main one (on unless turned off).
  bool isMain() const { return isMain_; }
  void SetMain(bool isMain) { isMain_ = isMain; }

  // The size of the target in pixels; the draw pass sets it to the window's size every frame.
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  void SetPixelSize(int width, int height);
  float aspect() const { return static_cast<float>(pixelWidth_) / static_cast<float>(pixelHeight_); }

  // The projection of the camera's own space (its transform's local space: origin at the camera, axes
  // turned and scaled with it) onto its pixels. Draws map world points into that space first.
  CameraProjection viewProjection() const {
    return CameraProjection(orthographicSize_, {0.0f, 0.0f}, pixelWidth_, pixelHeight_);
  }

  // x and y in pixels; z is the depth in front of the camera (world z less the camera's, in its axes).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // The inverse: the screen point's z is the depth at which the world point lies.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float orthographicSize_ = 5.0f;
  Color backgroundColor_{0.0f, 0.0f, 0.0f, 1.0f};
  bool isMain_ = true;
  int pixelWidth_ = 1080;
  int pixelHeight_ = 1920;
};

}  // namespace engine
