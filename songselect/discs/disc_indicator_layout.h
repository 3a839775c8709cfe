// The name row under the carousel as a plain rule: four items around the carousel's position, each
// with its entry, offset, scale, alpha and, for the two neighbours of a resting carousel, the way a tap
// on it turns. The fade comes from the scene's curve of distance.
#pragma once

#include <array>
#include <optional>

#include "engine/render/animation_curve.h"

namespace qylvane {

class DiscIndicatorLayout {
 public:
  static constexpr int kItems = 4;
  static constexpr float kBaseScale = 1;
  static constexpr float kScaleStep = 0.75f;
  static constexpr float kMoveDistanceStep1 = 107;
  static constexpr float kMoveDistanceStep2 = 67;
  static constexpr float kSideAlpha = 0.75f;

  struct Item {
    // The carousel entry it names, not brought into range.
    int entry = 0;
    // Which way a tap turns; none when the item takes no tap.
    std::optional<bool> toRight;
    float offset = 0;
    float scale = 1;
    float alpha = 1;
  };

  static std::array<Item, kItems> Layout(float centerIndex, bool allowClick, const engine::AnimationCurve& curve);
};

}  // namespace qylvane
