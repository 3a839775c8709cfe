#include "ui/layout/child_size_fitter.h"

#include "engine/core/world.h"

namespace qylvane {

void ChildSizeFitter::Start() {
  // Nothing to follow: the component has no work on this object.
  if (!matchWidth && !matchHeight) {
    engine::World::Current().Destroy(*this);
    return;
  }
  rectTransform = &engine::RectTransform::Of(gameObject());
}

void ChildSizeFitter::Update() {
  if (!rectTransform || !target) return;
  const engine::Vector2 own = rectTransform->sizeDelta();
  const engine::Vector2 theirs = target->sizeDelta();
  rectTransform->SetSizeDelta({matchWidth ? theirs.x : own.x, matchHeight ? theirs.y : own.y});
}

}  // namespace qylvane
