// A mask for sprites: an ellipse (or a rectangle) of `size` local units centred on its transform, moved,
// turned and scaled with it. It draws nothing itself; a sprite renderer whose mask interaction says so
// is drawn only inside the union of the active masks, or only outside all of them.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class SpriteMask : public Component {
 public:
  enum class Shape { Ellipse, Rectangle };

  Shape shape() const { return shape_; }
  void SetShape(Shape shape) { shape_ = shape; }
  // Width and height in local units (1 x 1 unless set).
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size) { size_ = size; }

  // The mask's outline through `toTarget` (its local space to the drawing space), into `out`: the four
  // corners of a rectangle, or an ellipse as a polygon fine enough that it strays from the curve by at
  // most about a quarter of a pixel, at `pixelsPerUnit` pixels per drawing unit.
  void Outline(const Transform::Matrix& toTarget, float pixelsPerUnit, std::vector<Vector2>& out) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Shape shape_ = Shape::Ellipse;
  Vector2 size_{1.0f, 1.0f};
};

}  // namespace engine
