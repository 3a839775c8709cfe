/*
 * Computes position, scale, opacity and click target for four consecutive carousel positions
 * around a real-valued centre.
 */
#include "menu/pages/indicator_layout.h"

#include <cmath>

#include "engine/core/math.h"

namespace qylvane::menu {

std::array<IndicatorSlot, IndicatorLayout::kSlots> IndicatorLayout::Place(float centre, bool allowClick,
                                                                          const engine::AnimationCurve& curve) {
  std::array<IndicatorSlot, kSlots> slots{};
  // The first slot is one left of the inner pair: centre 2.3 gives positions 1, 2, 3, 4 at
  // distances 1.3, 0.3, 0.7, 1.7.
  const int first = static_cast<int>(std::floor(centre)) - 1;
  for (int i = 0; i < kSlots; ++i) {
    IndicatorSlot& slot = slots[i];
    slot.position = first + i;
    const auto p = static_cast<float>(slot.position);
    slot.t = std::fabs(p - centre);
    float distance = 0;
    if (slot.t < 1) {
      const float c = engine::Clamp01(curve.Evaluate(slot.t));
      slot.scale = 0.2f * (1 - 0.5f * c);
      distance = 120 * slot.t;
      slot.alpha = 1 - 0.5f * c;
    } else {
      const float c = engine::Clamp01(curve.Evaluate(slot.t - 1));
      slot.scale = 0.1f * (1 - 0.5f * c);
      // Continues from the inner pair's 120, so x does not jump as a slot passes distance 1: at
      // 1.4 it is 120 + 75 * 0.4 = 150.
      distance = 120 + 75 * (slot.t - 1);
      slot.alpha = 0.5f - 0.5f * c;
    }
    slot.x = p < centre ? -distance : distance;
    if (allowClick && slot.t > 0.8f && slot.t < 1.2f) slot.index = slot.position;
  }
  return slots;
}

}  // namespace qylvane::menu
