/*
 * Drags, wheel steps and set positions move the content at once through SetContentPosition, while
 * LateUpdate adds what needs time: the spring back from an end, the glide, and the speed measured
 * during a drag. Bounds puts both rectangles into the viewport's space, and Offset uses them to
 * tell how far a planned move would leave a gap at an end. LateUpdate closes with RaiseIfChanged,
 * which compares with the last frame's state and then replaces it, so the drag speed has to be
 * taken before that call.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"

namespace engine {

namespace {

// How far past an end a drag shows an overshoot of `over`: less and less of it the further it goes,
// never more than the viewport's size.
float RubberDelta(float over, float viewSize) {
  if (!(viewSize > 0.0f)) return 0.0f;
  // With a viewport of 400, an overshoot of 100 shows as about 48 and one of 400 as about 142.
  return (1.0f - 1.0f / (std::fabs(over) * 0.55f / viewSize + 1.0f)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring from current toward target that takes about smoothTime seconds, never
// overshooting the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x), which keeps the spring stable when a slow frame makes dt long.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step has passed the target, from either side; it then ends on the target at
  // rest, so a long frame can't swing it beyond.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = 0.0f;
  }
  return output;
}

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
float Min(const Rect& r, int axis) { return axis == 0 ? r.xMin() : r.yMin(); }
float Max(const Rect& r, int axis) { return axis == 0 ? r.xMax() : r.yMax(); }
float Size(const Rect& r, int axis) { return axis == 0 ? r.width : r.height; }

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return dynamic_cast<RectTransform*>(&transform());
}

void ScrollRect::Bounds(Rect& view, Rect& box) const {
  view = {};
  box = {};
  RectTransform* v = ViewRect();
  RectTransform* c = content.Get();
  if (!v) return;
  v->UpdateLayout();
  view = v->rect();
  if (!c) return;
  const std::array<Vector3, 4> corners = c->WorldCorners();
  const Transform::Matrix toView = v->worldToLocalMatrix();
  Vector2 lo{}, hi{};
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vector3 p = toView.MultiplyPoint(corners[i]);
    if (i == 0) {
      lo = hi = {p.x, p.y};
      continue;
    }
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  const Vector2 pivot = c->pivot();
  // A box 300 wide in a viewport of 400 with pivot 0.5 grows by 50 on either side. As the box is
  // then no smaller than the viewport, Offset finds a gap at one end at most.
  const float excessX = view.width - box.width;
  if (excessX > 0.0f) {
    box.x -= excessX * pivot.x;
    box.width = view.width;
  }
  const float excessY = view.height - box.height;
  if (excessY > 0.0f) {
    box.y -= excessY * pivot.y;
    box.height = view.height;
  }
}

Rect ScrollRect::viewBounds() const {
  Rect view, box;
  Bounds(view, box);
  return view;
}

Rect ScrollRect::contentBounds() const {
  Rect view, box;
  Bounds(view, box);
  return box;
}

Vector2 ScrollRect::Offset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  Rect view, box;
  Bounds(view, box);
  const bool enabled[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!enabled[axis]) continue;
    // For a view of 0 to 400 and a box of 0 to 1000, a delta of 50 opens a gap at the low end and
    // gives -50, while -650 puts the high end at 350 and gives 50.
    const float lo = Min(box, axis) + Axis(delta, axis);
    const float hi = Max(box, axis) + Axis(delta, axis);
    const float minOffset = Min(view, axis) - lo;
    const float maxOffset = Max(view, axis) - hi;
    if (minOffset < -0.001f)
      SetAxis(offset, axis, minOffset);
    else if (maxOffset > 0.001f)
      SetAxis(offset, axis, maxOffset);
  }
  return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Rect view, box;
  Bounds(view, box);
  const float hidden = Size(box, axis) - Size(view, axis);
  // With nothing to scroll there is no range to divide by, so the answer is just 1 or 0, by
  // whether the content starts below the viewport's low edge.
  if (hidden <= 0.001f) return Min(view, axis) > Min(box, axis) + 0.001f ? 1.0f : 0.0f;
  return (Min(view, axis) - Min(box, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedPosition(position.x, 0);
  SetNormalizedPosition(position.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  if (!content || !std::isfinite(value)) return;
  value = Clamp01(value);
  Rect view, box;
  Bounds(view, box);
  const float hidden = Size(box, axis) - Size(view, axis);
  // The inverse of NormalizedPosition: 0.25 of 600 hidden units wants the content's low edge 150
  // below the viewport's. The content then moves by the difference to where that edge is now.
  const float wantedMin = Min(view, axis) - value * std::max(hidden, 0.0f);
  Vector2 position = ContentPosition();
  SetAxis(position, axis, Axis(position, axis) + wantedMin - Min(box, axis));
  SetContentPosition(position);
  SetAxis(velocity_, axis, 0.0f);
}

Vector2 ScrollRect::ContentPosition() const {
  const RectTransform* c = content.Get();
  return c ? c->anchoredPosition() : Vector2{};
}

void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position == now) return;
  const Vector3 local = c->localPosition();
  c->SetLocalPosition({local.x + position.x - now.x, local.y + position.y - now.y, local.z});
}

bool ScrollRect::LocalPoint(Vector2 screen, Vector2& local) const {
  RectTransform* v = ViewRect();
  if (!v) return false;
  const Transform::Matrix& m = v->localToWorldMatrix();
  if (m.a * m.d - m.b * m.c == 0.0f) return false;
  const Vector3 p = v->InverseTransformPoint({screen.x, screen.y, 0.0f});
  local = {p.x, p.y};
  return true;
}

void ScrollRect::OnBeginDrag(PointerEvent& event) {
  if (!isActiveAndEnabled() || !content) return;
  if (!LocalPoint(event.position, pointerStart_)) return;
  // OnDrag works from these two starting points rather than from the last event, so the resistance
  // past an end doesn't build up from event to event.
  contentStart_ = ContentPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEvent& event) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!LocalPoint(event.position, local)) return;
  Vector2 position = contentStart_ + (local - pointerStart_);
  const Vector2 offset = Offset(position - ContentPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Rect view = viewBounds();
    // position already sits at the end; this lets it out again by the damped share. Dragged 100
    // past the end of a 400 viewport, offset is -100 and the content shows about 48 past it.
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEvent& event) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEvent& event) {
  if (!isActiveAndEnabled() || !content) return;
  // The wheel turned away from the user brings the top (or the left) end into view.
  Vector2 delta{event.scrollDelta.x, -event.scrollDelta.y};
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  // Makes the elastic spring in the next LateUpdate three times slower, so wheel steps past an end
  // aren't pulled back at full strength.
  scrolling_ = true;
  Vector2 position = ContentPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position += Offset(position - ContentPosition());
  SetContentPosition(position);
}

void ScrollRect::OnEnable() {
  // The next RaiseIfChanged then only records the state and raises no event.
  hasPrevious_ = false;
  dragging_ = false;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  const float dt = static_cast<float>(Time::Current().unscaledDeltaTime());
  const Vector2 offset = Offset({});
  // During a drag neither spring nor glide may pull against the pointer.
  if (!dragging_ && dt > 0.0f && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = ContentPosition();
    const bool enabled[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
      float speed = enabled[axis] ? Axis(velocity_, axis) : 0.0f;
      if (movementType == MovementType::Elastic && Axis(offset, axis) != 0.0f) {
        const float from = Axis(position, axis);
        const float end = from + Axis(offset, axis);
        const float smoothTime = scrolling_ ? elasticity * 3.0f : elasticity;
        float to = SmoothDamp(from, end, speed, smoothTime, dt);
        // Within a hundredth of the end the spring has arrived: it rests exactly there.
        if (std::fabs(end - to) < 0.01f) {
          to = end;
          speed = 0.0f;
        }
        SetAxis(position, axis, to);
      } else if (inertia) {
        // The power makes the slowing independent of the frame rate: at a rate of 0.135, a speed
        // of 1000 is down to 135 after one second.
        speed *= std::pow(decelerationRate, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        SetAxis(position, axis, Axis(position, axis) + speed * dt);
      } else {
        speed = 0.0f;
      }
      SetAxis(velocity_, axis, speed);
    }
    if (movementType == MovementType::Clamped) position += Offset(position - ContentPosition());
    SetContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0.0f) {
    // previousPosition_ holds last frame's place until RaiseIfChanged runs. At a dt of 0.02 a
    // fifth of the new speed is blended in, so one jerky frame doesn't decide the glide.
    const Vector2 moved = (ContentPosition() - previousPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, moved, dt * 10.0f);
  }
  RaiseIfChanged();
  scrolling_ = false;
}

void ScrollRect::RaiseIfChanged() {
  Rect view, box;
  Bounds(view, box);
  const Vector2 position = ContentPosition();
  const bool changed =
      !hasPrevious_ || position != previousPosition_ || view != previousView_ || box != previousContent_;
  const bool first = !hasPrevious_;
  // Stored before the listeners run, so a move made by one of them counts as a change in the next
  // frame.
  previousPosition_ = position;
  previousView_ = view;
  previousContent_ = box;
  hasPrevious_ = true;
  if (changed && !first) onValueChanged_.Invoke(normalizedPosition());
}

}  // namespace engine
