/*
 * Computes scales from sizes; height and canvasScale are divisors and must not be zero.
 */
#include "cards/card/card_scale.h"

#include <cmath>

namespace qylvane {

float CardScale::DisplayScale(float width, float height) { return 1.0f / ((width / height) / 9.0f * 8.0f + 0.5f); }

float CardScale::RelScale(float width, float height, float canvasScale) {
  if (width / 9.0f * 16.0f < height) return 1.0f;
  // 2160 x 1920 gives 2^((1 + 0) / 2), about 1.41, before the division.
  return std::pow(2.0f, (std::log2(width / 1080.0f) + std::log2(height / 1920.0f)) / 2.0f) / canvasScale;
}

}  // namespace qylvane
