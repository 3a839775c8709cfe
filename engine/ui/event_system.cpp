#include "engine/ui/event_system.h"

#include <algorithm>
#include <string>

#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handlers.h"

namespace engine {

namespace {

// The handlers of kind T on exactly this object that are active and enabled.
template <class T>
std::vector<T*> HandlersOn(GameObject* object) {
  std::vector<T*> found;
  if (!object || !object->activeInHierarchy()) return found;
  for (Component* c : object->GetComponents<Component>())
    if (c->isActiveAndEnabled())
      if (auto* h = dynamic_cast<T*>(c)) found.push_back(h);
  return found;
}

// The object itself or its nearest ancestor with a handler of kind T.
template <class T>
GameObject* HandlerObject(GameObject* from) {
  for (GameObject* o = from; o; o = o->parent())
    if (!HandlersOn<T>(o).empty()) return o;
  return nullptr;
}

// Sends to every handler of kind T on the object; a throwing handler is logged and the rest still run.
// Handlers get a copy of the event: one may press or release pointers, which moves the stored ones.
template <class T>
bool Send(GameObject* object, const PointerEvent& event, void (T::*method)(PointerEvent&), const char* name) {
  const std::vector<T*> handlers = HandlersOn<T>(object);
  PointerEvent copy = event;
  for (T* h : handlers) {
    LoggedCall([&] { return std::string("Exception in ") + name + " of '" + object->name() + "'"; },
               [&] { (h->*method)(copy); });
  }
  return !handlers.empty();
}

GameObject* HitObject(Vector2 position) {
  Graphic* g = Runtime::Current().Get<CanvasSystem>().Raycast(position);
  return g ? &g->gameObject() : nullptr;
}

}  // namespace

EventSystem::EventSystem() {
  hook_ = Runtime::Current().Get<FrameLoop>().AddHook(
      FrameStage::Input, [this] { Process(); }, kInputOrder);
}

EventSystem::~EventSystem() {
  if (Runtime* rt = Runtime::CurrentOrNull())
    if (FrameLoop* loop = rt->Find<FrameLoop>()) loop->RemoveHook(hook_);
}

EventSystem& EventSystem::Current() { return Runtime::Current().Get<EventSystem>(); }

EventSystem::Pointer* EventSystem::Find(int fingerId) {
  for (Pointer& p : pointers_)
    if (p.event.fingerId == fingerId) return &p;
  return nullptr;
}

bool EventSystem::IsPointerDown(int fingerId) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const Pointer& p) { return p.event.fingerId == fingerId; });
}

void EventSystem::Process() {
  Runtime& runtime = Runtime::Current();
  CanvasSystem& canvases = runtime.Get<CanvasSystem>();
  canvases.UpdateLayout();
  Input* input = runtime.Find<Input>();
  if (!input) return;
  const ScreenSize from = input->Size();
  const ScreenSize to = canvases.screenSize();
  const auto map = [&](float x, float y) {
    if (from.width <= 0 || from.height <= 0 || (from.width == to.width && from.height == to.height))
      return Vector2{x, y};
    return Vector2{x * to.width / from.width, y * to.height / from.height};
  };
  // A copy: handlers may run anything, including input processing.
  const std::vector<Touch> touches = input->Touches();
  for (const Touch& t : touches) {
    const Vector2 at = map(t.x, t.y);
    switch (t.phase) {
      case TouchPhase::Began:
        // In manual input mode the same processing may be read twice; a finger goes down once.
        if (!IsPointerDown(t.fingerId)) PointerDown(t.fingerId, at);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!IsPointerDown(t.fingerId)) PointerDown(t.fingerId, at);
        PointerMove(t.fingerId, at);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        if (IsPointerDown(t.fingerId)) PointerUp(t.fingerId, at, t.phase == TouchPhase::Canceled);
        break;
    }
  }
  if (const Input::WheelTurn& wheel = input->Wheel(); wheel.moved())
    Scroll(map(wheel.x, wheel.y), {wheel.stepsX, wheel.stepsY});
  // A finger that vanished without an end (the source was replaced) is let go without a click.
  std::vector<int> gone;
  for (const Pointer& p : pointers_)
    if (std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == p.event.fingerId; }))
      gone.push_back(p.event.fingerId);
  for (int id : gone)
    if (Pointer* p = Find(id)) PointerUp(id, p->event.position, true);
}

void EventSystem::PointerDown(int fingerId, Vector2 position) {
  if (IsPointerDown(fingerId)) PointerUp(fingerId, position, true);
  Pointer pointer;
  PointerEvent& e = pointer.event;
  e.fingerId = fingerId;
  e.position = position;
  e.pressPosition = position;
  GameObject* hit = HitObject(position);
  e.hit = hit;
  GameObject* downObject = HandlerObject<PointerDownHandler>(hit);
  GameObject* clickObject = HandlerObject<PointerClickHandler>(hit);
  // Pressing elsewhere than the selected object clears the selection (a button pressed selects itself).
  GameObject* pressObject = downObject ? downObject : clickObject;
  if (selected() && selected() != pressObject) SetSelected(nullptr);
  e.press = pressObject;
  // Only a press taken by the click handler itself can become a click.
  pointer.clickTarget = pressObject == clickObject ? clickObject : nullptr;
  pointer.dragCandidate = HandlerObject<DragHandler>(hit);
  pointers_.push_back(pointer);
  if (downObject)
    Send<PointerDownHandler>(downObject, pointers_.back().event, &PointerDownHandler::OnPointerDown, "OnPointerDown");
}

void EventSystem::PointerMove(int fingerId, Vector2 position) {
  Pointer* p = Find(fingerId);
  if (!p) return;
  PointerEvent& e = p->event;
  e.delta = position - e.position;
  if (e.delta == Vector2{}) return;
  e.position = position;
  e.hit = HitObject(position);
  const int id = fingerId;
  if (!e.dragging && p->dragCandidate && Vector2::Distance(position, e.pressPosition) >= dragThreshold_) {
    GameObject* dragObject = p->dragCandidate.Get();
    e.drag = dragObject;
    e.dragging = true;
    Send<BeginDragHandler>(dragObject, e, &BeginDragHandler::OnBeginDrag, "OnBeginDrag");
    // Handlers may have ended this pointer; look it up again before going on.
    p = Find(id);
    if (!p) return;
    if (p->event.press && p->event.press.Get() != dragObject) {
      GameObject* press = p->event.press.Get();
      p->event.press = nullptr;
      p->clickTarget = nullptr;
      Send<PointerUpHandler>(press, p->event, &PointerUpHandler::OnPointerUp, "OnPointerUp");
      p = Find(id);
      if (!p) return;
    }
  }
  if (p->event.dragging && p->event.drag)
    Send<DragHandler>(p->event.drag.Get(), p->event, &DragHandler::OnDrag, "OnDrag");
}

void EventSystem::Scroll(Vector2 position, Vector2 steps) {
  PointerEvent e;
  e.fingerId = -1;
  e.position = position;
  e.pressPosition = position;
  e.scrollDelta = steps;
  GameObject* hit = HitObject(position);
  e.hit = hit;
  if (GameObject* target = HandlerObject<ScrollHandler>(hit))
    Send<ScrollHandler>(target, e, &ScrollHandler::OnScroll, "OnScroll");
}

void EventSystem::PointerUp(int fingerId, Vector2 position, bool canceled) {
  auto it =
      std::find_if(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.event.fingerId == fingerId; });
  if (it == pointers_.end()) return;
  Pointer pointer = *it;
  pointers_.erase(it);
  PointerEvent& e = pointer.event;
  e.delta = position - e.position;
  e.position = position;
  GameObject* hit = HitObject(position);
  e.hit = hit;
  if (GameObject* press = e.press.Get()) {
    Send<PointerUpHandler>(press, e, &PointerUpHandler::OnPointerUp, "OnPointerUp");
    if (!canceled && pointer.clickTarget && HandlerObject<PointerClickHandler>(hit) == pointer.clickTarget.Get())
      Send<PointerClickHandler>(pointer.clickTarget.Get(), e, &PointerClickHandler::OnPointerClick, "OnPointerClick");
  }
  if (e.dragging && e.drag) Send<EndDragHandler>(e.drag.Get(), e, &EndDragHandler::OnEndDrag, "OnEndDrag");
}

}  // namespace engine
