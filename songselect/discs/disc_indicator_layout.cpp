/*
 * Computes offset, scale, alpha and tap direction for a window of names around a carousel
 * position, which may lie between two entries.
 */
#include "songselect/discs/disc_indicator_layout.h"

#include <algorithm>
#include <cmath>

namespace qylvane {

std::array<DiscIndicatorLayout::Item, DiscIndicatorLayout::kItems> DiscIndicatorLayout::Layout(
    float centerIndex, bool allowClick, const engine::AnimationCurve& curve) {
  std::array<Item, kItems> items{};
  // floor, not a plain cast, keeps the window right below zero: -0.4 gives -2, truncation would
  // give -1. A centre of 2.3 gives entries 1 to 4 at distances 1.3, 0.3, 0.7 and 1.7.
  const int first = static_cast<int>(std::floor(centerIndex)) - 1;
  for (int j = 0; j < kItems; ++j) {
    Item& item = items[static_cast<size_t>(j)];
    item.entry = first + j;
    const float delta = static_cast<float>(item.entry) - centerIndex;
    const float dist = std::fabs(delta);
    float offset = 0;
    if (dist < 1) {
      const float c = curve.Evaluate(dist);
      const float fade = c < 0 ? 0.0f : std::min(c, 1.0f);
      offset = kMoveDistanceStep1 * dist;
      item.scale = kBaseScale - 0.25f * fade;
      item.alpha = 1 - 0.25f * fade;
    } else {
      const float u = dist - 1;
      const float c = curve.Evaluate(u);
      // Clamped so that a curve overshooting 0..1 cannot push the alpha below 0.
      const float fade = c < 0 ? 0.0f : std::min(c, 1.0f);
      offset = kMoveDistanceStep2 * u + kMoveDistanceStep1;
      item.scale = kScaleStep * (1 - 0.25f * fade);
      item.alpha = kSideAlpha - kSideAlpha * fade;
    }
    item.offset = delta < 0 ? -offset : offset;
    // At 2.1 entries 1 and 3 are 1.1 and 0.9 away and take taps; at 2.3 none does.
    if (allowClick && dist > 0.8f && dist < 1.2f) item.toRight = delta > 0;
  }
  return items;
}

}  // namespace qylvane
