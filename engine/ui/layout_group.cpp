/*
 * Gathers the children that take part in layout and gives derived groups the arithmetic to place
 * them. The horizontal input pass has to run first, as it refills rectChildren_; a derived group
 * can then store its totals per axis and position children with GetStartOffset and
 * SetChildAlongAxis. Axis 0 is horizontal and 1 vertical throughout.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>

#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform& LayoutGroup::rectTransform() const { return RectTransform::Of(gameObject()); }

void LayoutGroup::SetPadding(RectOffset padding) { SetProperty(padding_, padding); }

void LayoutGroup::SetChildAlignment(TextAnchor alignment) { SetProperty(childAlignment_, alignment); }

void LayoutGroup::SetDirty() {
  // A disabled group need not mark: OnEnable does so when it comes back.
  if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnEnable() {
  LayoutRebuilder::Current().Add(*this);
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnDisable() {
  if (LayoutRebuilder* rebuilder = LayoutRebuilder::Find()) rebuilder->Remove(*this);
  // The parent's layout loses this group's sizes.
  LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  for (GameObject* child : gameObject().children()) {
    auto* rect = dynamic_cast<RectTransform*>(&child->transform());
    if (!rect || LayoutUtility::IgnoresLayout(*rect)) continue;
    rectChildren_.push_back(rect);
  }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  const int anchor = static_cast<int>(childAlignment_);
  // The anchor value counts along rows of three: 5 gives 5 % 3 = 2, so 1 across, and 5 / 3 = 1, so
  // 0.5 down.
  return axis == 0 ? static_cast<float>(anchor % 3) * 0.5f : static_cast<float>(anchor / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const Rect r = rectTransform().rect();
  const float required =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
  const float available = axis == 0 ? r.width : r.height;
  // In a group 100 wide with padding of 10 on both sides, content of 40 leaves 40, so centred
  // content starts at 10 + 20 = 30. Content that is too long makes this negative and, when
  // centred, spills over both edges.
  const float surplus = available - required;
  return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
  const Rect r = child.rect();
  SetChildAlongAxis(child, axis, pos, axis == 0 ? r.width : r.height);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  // Anchored at the group's top-left corner; each setter runs only when its value changes, so a
  // rebuild that moves nothing touches nothing below.
  if (child.anchorMin() != Vector2{0, 1} || child.anchorMax() != Vector2{0, 1}) child.SetAnchors({0, 1}, {0, 1});
  // Read after the anchors are set, since moving them can change the size.
  const Rect r = child.rect();
  if ((axis == 0 ? r.width : r.height) != size) child.SetSizeWithCurrentAnchors(axis, size);
  // The position y grows upwards while pos counts down from the top: pos 10, size 40 and pivot.y
  // 0.5 give -10 - 20 = -30.
  const Vector2 pivot = child.pivot();
  Vector2 position = child.anchoredPosition();
  if (axis == 0)
    position.x = pos + size * pivot.x;
  else
    position.y = -pos - size * (1.0f - pivot.y);
  if (position != child.anchoredPosition()) child.SetAnchoredPosition(position);
}

}  // namespace engine
