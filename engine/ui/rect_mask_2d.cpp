#include "engine/ui/rect_mask_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

void RectMask2D::SetSoftness(Vector2 softness) { softness_ = {std::max(softness.x, 0.0f), std::max(softness.y, 0.0f)}; }

const RectMask2D* RectMask2D::Above(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent())
    for (const RectMask2D* mask : o->GetComponents<RectMask2D>())
      if (mask->isActiveAndEnabled()) return mask;
  return nullptr;
}

}  // namespace engine
