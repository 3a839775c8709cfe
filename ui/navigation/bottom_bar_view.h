// The visible side of the bottom bar, which the bar only drives: its alpha and back-button tweens, the
// images that take the theme colour and its canvas's drawing order. Tests give a recording one.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/math.h"

namespace qylvane {

class BottomBarView {
 public:
  virtual ~BottomBarView() = default;
  virtual void PlayIncreaseAlpha() = 0;
  virtual void PlayDecreaseAlpha() = 0;
  // Marks the hide tween over and plays the show tween.
  virtual void ShowBackButton() = 0;
  // Marks the show tween over and plays the hide tween.
  virtual void HideBackButton() = 0;
  virtual void SetMainColor(const engine::Color& color) = 0;
  // None when the bar has no canvas.
  virtual std::optional<int32_t> CanvasSortOrder() const = 0;
  virtual void SetCanvasSortOrder(int32_t order) = 0;
};

}  // namespace qylvane
