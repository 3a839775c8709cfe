// A scroll view: a content rectangle moved inside a viewport rectangle by dragging (any finger) and by
// the mouse wheel. Released with speed, the content glides on and slows down (inertia); dragged past
// an end it stretches with growing resistance and springs back when let go (elastic), or stops at the
// end (clamped). A content smaller than the viewport stays where its pivot puts it.
//
// The position is read and set as a normalised position: 0 to 1 on each axis, x 0 showing the left
// end, y 0 showing the bottom end (so 1 is the top of a list). `onValueChanged` reports it in the
// frame's late update, whenever the content moved or either rectangle changed size.
//
// The viewport (its own rectangle when none is set) is usually masked with a RectMask2D; the content
// is a child of the viewport moved by its anchored position. Times are unscaled, so a paused game
// still scrolls.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_list.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_value_source.h"

namespace engine {

class ScrollRect : public Behaviour,
                   public ScrollValueSource,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  // Scene data.
  Ref<RectTransform> content;
  // Null: the scroll view's own rectangle.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds an elastic overshoot takes to spring back (roughly).
  float elasticity = 0.1f;
  bool inertia = true;
  // The share of its speed a glide keeps after one second.
  float decelerationRate = 0.135f;
  // Canvas units the content moves per step of the mouse wheel.
  float scrollSensitivity = 60.0f;

  EventList<Vector2>& onValueChanged() override { return onValueChanged_; }

  // Canvas units per second.
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 velocity) { velocity_ = velocity; }
  void StopMovement() { velocity_ = {}; }
  bool dragging() const { return dragging_; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 position);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  // Clamped to 0..1; stops the glide on that axis.
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  // The viewport's rectangle (in its own space) and the content's bounds in that space.
  Rect viewBounds() const;
  Rect contentBounds() const;

  void OnBeginDrag(PointerEvent& event) override;
  void OnDrag(PointerEvent& event) override;
  void OnEndDrag(PointerEvent& event) override;
  void OnScroll(PointerEvent& event) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  RectTransform* ViewRect() const;
  // Bounds of both rectangles in the viewport's space, the content's widened to the viewport's size
  // about its pivot when smaller.
  void Bounds(Rect& view, Rect& contentBox) const;
  // How far the content, moved by `delta`, would have to move back to sit within the viewport.
  Vector2 Offset(Vector2 delta) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  // Where the pointer is in the viewport's space; false when the map has collapsed.
  bool LocalPoint(Vector2 screen, Vector2& local) const;
  Vector2 ContentPosition() const;
  // Moves the content through its plain transform: its rows keep their layout, so nothing below it is
  // laid out again (the rect transform folds the move into its anchored position).
  void SetContentPosition(Vector2 position);
  void RaiseIfChanged();

  EventList<Vector2> onValueChanged_;
  Vector2 velocity_{};
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStart_{};
  Vector2 contentStart_{};
  Vector2 previousPosition_{};
  Rect previousView_{};
  Rect previousContent_{};
  bool hasPrevious_ = false;
};

}  // namespace engine
