// Sizes its own rectangle to what its object reports to the layout (its layout group's sizes, or its
// text's or image's own): the minimum or the preferred size, per axis, or leaves an axis alone. A
// scroll view's content grows with its rows this way. Its text's content is watched, so a new text
// resizes it at the next layout pass.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/ui/layout_controller.h"

namespace engine {

class RectTransform;

class ContentSizeFitter : public Behaviour, public LayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit() const { return horizontalFit_; }
  void SetHorizontalFit(FitMode mode);
  FitMode verticalFit() const { return verticalFit_; }
  void SetVerticalFit(FitMode mode);

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }

  RectTransform& rectTransform() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fit(int axis);
  void SetDirty();

  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

}  // namespace engine
