// Where the page indicator's four pictures stand around the centred page: the two nearest positions
// (the inner pair) large and near, the next two (the outer pair) small and faded, each shaped by the
// indicator's curve over its distance from the centre; only the direct neighbours of a settled page
// (0.8 < t < 1.2) can be clicked. A plain rule, recomputed every frame by the indicator.
#pragma once

#include <array>
#include <optional>

#include "engine/render/animation_curve.h"

namespace qylvane::menu {

struct IndicatorSlot {
  // The carousel position (buttonOffset applied) the slot shows.
  int position = 0;
  // Its distance from the centre in pages.
  float t = 0;
  float x = 0;
  float scale = 0;
  float alpha = 0;
  // The position a click turns to; none when the slot cannot be clicked.
  std::optional<int> index;
};

struct IndicatorLayout {
  static constexpr int kSlots = 4;
  static std::array<IndicatorSlot, kSlots> Place(float centre, bool allowClick, const engine::AnimationCurve& curve);
};

}  // namespace qylvane::menu
