// A graphic showing a sprite stretched over its rectangle (simple), or part of it (filled: a fill
// amount from 0 to 1 grows the shown part horizontally, vertically or round the centre). Without a
// sprite it is a plain rectangle in its colour.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// What a filled or simple image covers, in its rect transform's local space, with the matching
// sprite coordinates (0..1, v up).
struct ImageGeometry {
  struct Quad {
    Rect local;
    Rect uv;
  };
  // Axis-aligned pieces.
  std::vector<Quad> quads;
  // Triangles, three corners each, and their sprite coordinates.
  std::vector<Vector2> triangles;
  std::vector<Vector2> triangleUvs;

  bool empty() const { return quads.empty() && triangles.empty(); }
};

class Image : public Graphic {
 public:
  const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }

  ImageType type() const { return type_; }
  void SetType(ImageType type) { type_ = type; }
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
  // 1 right, 2 top, 3 left.
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1 (a value that is not a number counts as 0).
  void SetFillAmount(float amount);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
  // Shows the sprite at its own aspect ratio, as large as fits, placed by the pivot.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool value) { preserveAspect_ = value; }
  // Multiplies the pixels per unit for the drawing of the sprite's borders; at least 0.01.
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float value);

  // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas's reference.
  float pixelsPerUnit() const;
  float multipliedPixelsPerUnit() const { return pixelsPerUnit() * pixelsPerUnitMultiplier_; }
  // The sprite's size in canvas units (0 without a sprite).
  float preferredWidth() const;
  float preferredHeight() const;
  // Makes the rectangle the sprite's size (anchors drawn together at the minimum anchor).
  void SetNativeSize();

  // What is drawn, in local space.
  ImageGeometry Geometry() const;
  // The pure part of Geometry: a rectangle, the sprite's aspect (width over height, 0 for none) and
  // the settings above.
  static ImageGeometry Build(Rect rect, float spriteAspect, ImageType type, FillMethod method, int origin, float amount,
                             bool clockwise, bool preserveAspect, Vector2 pivot);

 private:
  std::shared_ptr<const Sprite> sprite_;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Radial360;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  float pixelsPerUnitMultiplier_ = 1.0f;
};

}  // namespace engine
