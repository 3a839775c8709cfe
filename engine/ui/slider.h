// A slider: a value from minValue to maxValue (whole numbers only with wholeNumbers) shown by a fill
// and a handle along a track, and set by pressing or dragging anywhere on the track while it is
// interactable (its own flag and the canvas groups above). The fill's rectangle grows from the
// track's start to the value; the handle's sits at the value. Both move through their anchors, so
// each lives under a rectangle that spans the track (the handle's parent is the area a press maps).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/event_list.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Slider : public Behaviour, public PointerDownHandler, public DragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // Scene data.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // The value is brought back into the new range (and raises onValueChanged when that moves it).
  void SetRange(float minValue, float maxValue);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  bool IsInteractable() const;

  float value() const { return value_; }
  // Clamped to the range (rounded for whole numbers); raises onValueChanged when the value changed.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // Where the value lies in the range, 0 to 1 (0 for an empty range).
  float normalizedValue() const;
  void SetNormalizedValue(float value) { SetValue(LerpUnclamped(minValue_, maxValue_, Clamp01(value))); }

  EventList<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEvent& event) override { Follow(event.position); }
  void OnDrag(PointerEvent& event) override { Follow(event.position); }

 protected:
  void OnEnable() override { UpdateVisuals(); }
  void Start() override { UpdateVisuals(); }

 private:
  void Set(float value, bool notify);
  void Follow(Vector2 screen);
  void UpdateVisuals();
  int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  Direction direction_ = Direction::LeftToRight;
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  bool interactable_ = true;
  float value_ = 0.0f;
  EventList<float> onValueChanged_;
};

}  // namespace engine
