/*
 * Folds the enabled groups met on the way up from an object into a state that starts fully open.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

// Only NaN differs from itself; it becomes 0.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = alpha != alpha ? 0.0f : Clamp01(alpha); }

CanvasGroupState CanvasGroup::Effective(const GameObject& object) {
  CanvasGroupState state;
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* group : o->GetComponents<CanvasGroup>()) {
      if (!group->isActiveAndEnabled()) continue;
      state.alpha *= group->alpha_;
      state.interactable = state.interactable && group->interactable_;
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts_;
      // Ends the climb only after this object's other groups have counted too.
      stop = stop || group->ignoreParentGroups_;
    }
    if (stop) break;
  }
  return state;
}

}  // namespace engine
