/*
 * Stays registered with the layout rebuilder while enabled, and resizes its rectangle one axis at
 * a time through Fit. Changing a mode only marks the rectangle for rebuild; the new size is
 * measured when Fit next runs.
 */
#include "engine/ui/content_size_fitter.h"

#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform& ContentSizeFitter::rectTransform() const { return RectTransform::Of(gameObject()); }

void ContentSizeFitter::SetHorizontalFit(FitMode mode) {
  if (horizontalFit_ == mode) return;
  horizontalFit_ = mode;
  SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode mode) {
  if (verticalFit_ == mode) return;
  verticalFit_ = mode;
  SetDirty();
}

void ContentSizeFitter::SetDirty() {
  // A mode changed while disabled marks nothing here; OnEnable marks the rectangle later.
  if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::OnEnable() {
  LayoutRebuilder::Current().Add(*this);
  SetDirty();
}

void ContentSizeFitter::OnDisable() {
  if (LayoutRebuilder* rebuilder = LayoutRebuilder::Find()) rebuilder->Remove(*this);
}

// Axis 0 is the width; any other value means the height.
void ContentSizeFitter::Fit(int axis) {
  const FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
  if (mode == FitMode::Unconstrained) return;
  RectTransform& rect = rectTransform();
  const float size =
      mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
  const Rect r = rect.rect();
  // Skips the write when the size already matches, so a settled layout leaves the rectangle
  // untouched.
  if ((axis == 0 ? r.width : r.height) != size) rect.SetSizeWithCurrentAnchors(axis, size);
}

}  // namespace engine
