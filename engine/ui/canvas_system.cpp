#include "engine/ui/canvas_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ScreenSize CanvasSystem::screenSize() const {
  if (screenSize_.width > 0 && screenSize_.height > 0) return screenSize_;
  if (Input* input = Runtime::Current().Find<Input>()) {
    const ScreenSize size = input->Size();
    if (size.width > 0 && size.height > 0) return size;
  }
  return kReferenceScreen;
}

void CanvasSystem::Register(Canvas& canvas) {
  Unregister(canvas);
  canvases_.push_back(&canvas);
  canvas.enableSequence_ = nextSequence_++;
}

void CanvasSystem::Unregister(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> CanvasSystem::RootCanvases() const {
  std::vector<Canvas*> roots;
  CollectRootCanvases(roots);
  return roots;
}

void CanvasSystem::CollectRootCanvases(std::vector<Canvas*>& roots) const {
  roots.clear();
  for (Canvas* c : canvases_)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  auto before = [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder() != b->sortOrder()) return a->sortOrder() < b->sortOrder();
    return a->enableSequence() < b->enableSequence();
  };
  // A stable insertion sort: there are a handful of root canvases, and std::stable_sort would take a
  // temporary buffer from the heap on every frame's layout.
  for (size_t i = 1; i < roots.size(); ++i) {
    Canvas* c = roots[i];
    size_t j = i;
    for (; j > 0 && before(c, roots[j - 1]); --j) roots[j] = roots[j - 1];
    roots[j] = c;
  }
}

void CanvasSystem::UpdateLayout() {
  const ScreenSize screen = screenSize();
  // A layout pass run from inside one finds the buffer taken and makes its own.
  std::vector<Canvas*> roots;
  roots.swap(rootsBuffer_);
  CollectRootCanvases(roots);
  for (Canvas* canvas : roots) {
    // One scaler a canvas; GetComponents would build a list on every frame's layout.
    if (CanvasScaler* scaler = canvas->gameObject().GetComponent<CanvasScaler>())
      if (scaler->isActiveAndEnabled()) scaler->Apply(screen);
    canvas->FitToScreen(screen);
  }
  roots.clear();
  if (roots.capacity() > rootsBuffer_.capacity()) rootsBuffer_.swap(roots);
  // Layout groups place their children inside rectangles that now have their size.
  if (LayoutRebuilder* layouts = LayoutRebuilder::Find()) layouts->Run();
}

namespace {

void Collect(const GameObject& object, const Canvas& root, std::vector<CanvasSystem::DrawItem>& out) {
  if (!object.activeInHierarchy()) return;
  if (&object != &root.gameObject()) {
    // A canvas sorting on its own is drawn in its own turn.
    for (Canvas* c : object.GetComponents<Canvas>())
      if (c->isActiveAndEnabled() && c->overrideSorting()) return;
  }
  for (Graphic* g : object.GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) out.push_back({g, 1.0f});
  for (const GameObject* child : object.children()) Collect(*child, root, out);
}

}  // namespace

std::vector<CanvasSystem::DrawItem> CanvasSystem::DrawList() const {
  std::vector<DrawItem> items;
  for (Canvas* canvas : RootCanvases()) Collect(canvas->gameObject(), *canvas, items);
  for (DrawItem& item : items) item.alpha = CanvasGroup::Effective(item.graphic->gameObject()).alpha;
  return items;
}

std::vector<Graphic*> CanvasSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<Graphic*> hits;
  const std::vector<DrawItem> items = DrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = it->graphic;
    if (!g->raycastTarget() || !g->Raycast(screenPoint)) continue;
    if (!CanvasGroup::Effective(g->gameObject()).blocksRaycasts) continue;
    hits.push_back(g);
  }
  return hits;
}

Graphic* CanvasSystem::Raycast(Vector2 screenPoint) const {
  const std::vector<Graphic*> hits = RaycastAll(screenPoint);
  return hits.empty() ? nullptr : hits.front();
}

}  // namespace engine
