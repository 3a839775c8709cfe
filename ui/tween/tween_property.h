// Reads and writes the one property of a target component that a tween or a tween initialiser drives
// (positions, scale, anchors, size, alpha, colour, rotation), as up to four floats, after checking that
// the component is of the kind the property needs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace qylvane {

class TweenProperty {
 public:
  enum class Kind {
    Position,          // world position, xyz (any transform)
    LocalPosition,     // xyz (any transform)
    AnchoredPosition,  // xy (rect transform)
    Scale,             // local scale, xyz (any transform)
    SizeDelta,         // xy (rect transform)
    GraphicAlpha,      // x (UI graphic)
    GroupAlpha,        // x (canvas group)
    SpriteAlpha,       // x (sprite renderer)
    AnchorMin,         // xy (rect transform)
    AnchorMax,         // xy (rect transform)
    GraphicColor,      // xyzw as rgba (UI graphic)
    LocalEuler,        // xyz, local Euler angles in degrees (any transform; the flat world turns about z only)
    AnchoredX,         // x (rect transform)
    AnchoredY,         // x (rect transform)
    SpriteColor,       // xyzw as rgba (sprite renderer)
  };

  // Whether `target` is of the component type the property lives on (false when null).
  static bool Fits(Kind kind, const engine::Component* target);
  // The current value; zeros when the target does not fit.
  static engine::Vector4 Read(Kind kind, const engine::Component& target);
  // Writes the used components of `value`; nothing when the target does not fit. The alpha kinds keep
  // the colour's red, green and blue.
  static void Write(Kind kind, engine::Component& target, engine::Vector4 value);
};

}  // namespace qylvane
