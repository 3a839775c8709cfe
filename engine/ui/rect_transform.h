// The placement of a UI element: a rectangle laid out inside its parent's rectangle by anchors (where
// its corners sit, as fractions of the parent rectangle), a pivot, an anchored position and a size
// delta. It is the object's Transform (installed with GameObject::SetTransform<RectTransform>()), so
// rotation about z and scale compose as for any transform; the local position follows the layout.
#pragma once

#include <array>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

class RectTransform : public Transform {
 public:
  // The object's rect transform, installed (replacing its plain Transform) when it has none.
  static RectTransform& Of(GameObject& object);

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 anchor);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 anchor);
  // Both anchors at once.
  void SetAnchors(Vector2 min, Vector2 max);
  // The rectangle's own point that the anchored position places, as a fraction of its size.
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);
  // The pivot's offset from the anchor reference point (the anchors' rectangle, interpolated at the
  // pivot), in the parent's units.
  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 position);
  // The size less the size of the anchors' rectangle (the whole size when both anchors coincide).
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 delta);
  // Sets the size along one axis (0 = x, 1 = y) whatever the anchors: the size delta absorbs it.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in this transform's own space: its pivot is at the origin. Kept until the anchors,
  // pivot or size of this transform or of a rect transform above it change, or its parent does.
  Rect rect() const;
  // The parent's rectangle in the parent's space; a zero rectangle at the origin when the parent is
  // not a rect transform (or this is a root).
  Rect ParentRect() const;

  // The corners in world space: bottom left, top left, top right, bottom right.
  std::array<Vector3, 4> WorldCorners() const;
  // Whether a world point lies inside the rectangle (through the inverse of the world map).
  bool ContainsWorldPoint(Vector2 world) const;

  // Brings the local position (and so the world map) of this transform and its ancestors in line
  // with their layouts. The setters above do it for the subtree below them; a change of parent or a
  // parent resized through another path is caught here, and the canvas pass runs it every frame.
  void UpdateLayout() const;
  // Lays out this transform and every rect transform below it.
  void UpdateLayoutTree() const;

 protected:
  void HierarchyChanged() override;

 private:
  // Forgets the kept rectangle of this transform and of every rect transform below it that follows it.
  // A kept rectangle always has a kept parent rectangle (it is made from it), so the walk stops at
  // those already forgotten; `always` walks past this one (a new parent, a new transform).
  void ForgetRect(bool always) const;
  // The local position the layout asks for, given the parent rectangle.
  Vector2 LayoutPosition(const Rect& parentRect) const;
  void ApplyLayout() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  // Kept mutable: a move through the plain Transform setters (a tween of the local or world
  // position) is folded into the anchored position when the layout is next applied.
  mutable Vector2 anchoredPosition_{};
  mutable Vector2 writtenLocal_{};
  mutable bool written_ = false;
  mutable Rect rect_{};
  mutable bool rectKept_ = false;
  // UpdateLayoutTree's stack of objects still to place, kept between calls so a relayout allocates
  // nothing.
  mutable std::vector<const GameObject*> layoutPending_;
};

}  // namespace engine
