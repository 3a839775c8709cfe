/*
 * Looks up a graphic's rectangle and canvas on each call and caches neither, so a changed parent
 * counts at once.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(&gameObject().transform()); }

Canvas* Graphic::canvas() const {
  // The walk starts at the graphic's own object and passes over a disabled canvas to one further
  // up.
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    for (Canvas* c : o->GetComponents<Canvas>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
  const RectTransform* rect = rectTransform();
  return rect && rect->ContainsWorldPoint(screenPoint);
}

}  // namespace engine
