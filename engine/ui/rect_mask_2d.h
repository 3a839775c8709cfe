// Clips the graphics below it to its rectangle, brought in by insets (left, bottom, right, top; a
// negative inset pushes that edge outwards), with soft edges: over `softness` canvas units inside
// each edge the graphics fade out towards the edge (x for the left and right edges, y for the bottom
// and top). Masks above one another clip to the part all of them leave. The canvas renderer applies
// them.
#pragma once

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"

namespace engine {

class GameObject;
class RectTransform;

class RectMask2D : public Behaviour {
 public:
  struct Insets {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    bool operator==(const Insets&) const = default;
  };

  Vector2 softness() const { return softness_; }
  // Negative values count as 0.
  void SetSoftness(Vector2 softness);
  const Insets& insets() const { return insets_; }
  void SetInsets(Insets insets) { insets_ = insets; }

  // The clipping rectangle in the mask's own space: its rectangle less the insets (empty, never
  // negative, when the insets cross). Null without a rect transform.
  std::optional<Rect> ClipRect() const;
  // The same in world units (screen pixels for a canvas), as the bounds of its corners.
  std::optional<Rect> WorldClipRect() const;

  // The nearest active and enabled mask on the object or above it; null when there is none.
  static const RectMask2D* Above(const GameObject& object);
  // What every active mask on the object and above it leaves visible, in world units; none when no
  // mask is there (a zero-sized rectangle when they leave nothing).
  static std::optional<Rect> WorldClipAbove(const GameObject& object);

 private:
  Vector2 softness_{};
  Insets insets_{};
};

}  // namespace engine
