/*
 * Blends all four components whatever the dimension, then sends just the leading ones to a single
 * event. With start.x 10, end.x 30 and t 0.25, dimension 1 sends 15.
 */
#include "ui/tween/rect_tween_target.h"

#include <algorithm>

namespace qylvane {

void RectTweenTarget::Update(float t) {
  if (dimension < 1 || dimension > 4) return;
  t = std::clamp(t, 0.0f, 1.0f);
  const engine::Vector4 v{start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t,
                          start.z + (end.z - start.z) * t, start.w + (end.w - start.w) * t};
  switch (dimension) {
    case 1: onUpdateFloat.Invoke(v.x); break;
    case 2: onUpdateVector2.Invoke({v.x, v.y}); break;
    case 3: onUpdateVector3.Invoke({v.x, v.y, v.z}); break;
    default: onUpdateVector4.Invoke(v); break;
  }
}

}  // namespace qylvane
