// What the shape atoms adjust on a shape graphic of their object: a rounded box's corner radii,
// thickness, blur and inflate, and a circle's blur, thickness, angle, fill and segment count. A shape
// graphic takes part by implementing these next to its component base.
#pragma once

#include <cstdint>

namespace qylvane {

class RoundedBoxShape {
 public:
  // `Radius` is the radius of every corner at once.
  enum class Property {
    Radius,
    RadiusTopLeft,
    RadiusTopRight,
    RadiusBottomLeft,
    RadiusBottomRight,
    Thickness,
    Blur,
    Inflate
  };
  virtual ~RoundedBoxShape() = default;
  virtual float GetShapeProperty(Property property) const = 0;
  virtual void SetShapeProperty(Property property, float value) = 0;
};

class CircleShape {
 public:
  enum class Property { Blur, Thickness, Angle, Fill };
  virtual ~CircleShape() = default;
  virtual float GetShapeProperty(Property property) const = 0;
  virtual void SetShapeProperty(Property property, float value) = 0;
  virtual int32_t detail() const = 0;  // the segment count
  virtual void SetDetail(int32_t segments) = 0;
};

}  // namespace qylvane
