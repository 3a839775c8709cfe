#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Canvas::SetScaleFactor(float factor) {
  if (std::isfinite(factor) && factor > 0.0f) scaleFactor_ = factor;
}

void Canvas::SetReferencePixelsPerUnit(float value) {
  if (std::isfinite(value) && value > 0.0f) referencePixelsPerUnit_ = value;
}

namespace {
bool HasCanvasAbove(const GameObject& object) {
  // Run for every canvas every frame: GetComponent, not the list GetComponents makes (an object holds
  // one canvas).
  for (const GameObject* o = object.parent(); o; o = o->parent())
    if (const Canvas* c = o->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return true;
  return false;
}
}  // namespace

bool Canvas::isRootCanvas() const { return overrideSorting_ || !HasCanvasAbove(gameObject()); }

RectTransform& Canvas::rectTransform() const { return RectTransform::Of(gameObject()); }

void Canvas::FitToScreen(ScreenSize screen) {
  RectTransform& rect = rectTransform();
  if (HasCanvasAbove(gameObject())) {
    // A nested canvas (sorting on its own or not) keeps the layout its parent gives it.
    rect.UpdateLayoutTree();
    return;
  }
  const float s = scaleFactor_;
  const Vector2 size{static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s};
  if (rect.anchorMin() != Vector2{} || rect.anchorMax() != Vector2{}) rect.SetAnchors({}, {});
  if (rect.pivot() != Vector2{0.5f, 0.5f}) rect.SetPivot({0.5f, 0.5f});
  if (rect.sizeDelta() != size) rect.SetSizeDelta(size);
  const Vector2 centre{screen.width * 0.5f, screen.height * 0.5f};
  if (rect.anchoredPosition() != centre) rect.SetAnchoredPosition(centre);
  if (rect.localRotationZ() != 0.0f) rect.SetLocalRotationZ(0.0f);
  if (rect.localScale() != Vector3{s, s, 1.0f}) rect.SetLocalScale({s, s, 1.0f});
  rect.UpdateLayoutTree();
}

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() {
  Runtime& runtime = Runtime::Current();
  runtime.Get<CanvasSystem>().Register(*this);
  runtime.Get<EventSystem>();  // pointers reach canvases from the first one on
}

void Canvas::OnDisable() {
  if (auto* system = Runtime::Current().Find<CanvasSystem>()) system->Unregister(*this);
}

}  // namespace engine
