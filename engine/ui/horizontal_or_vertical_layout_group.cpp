/*
 * Does the layout of rows and columns with one set of code, where the axis and isVertical together
 * tell whether children follow one another or lie side by side across the group. CalcAlongAxis
 * adds up the children's sizes and stores the totals; SetChildrenAlongAxis reads those totals back
 * to divide the space the group really got. The totals must therefore be current for an axis
 * before its children are placed. Both passes take child sizes from ChildSizes, which keeps them
 * in agreement.
 */
#include "engine/ui/horizontal_or_vertical_layout_group.h"

#include <algorithm>

#include "engine/ui/layout_utility.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Reversal happens only in this lookup: with 3 children, index 0 yields the last one. The index
// must be below the child count.
RectTransform& HorizontalOrVerticalLayoutGroup::ChildAt(size_t index) const {
  const auto& children = rectChildren();
  return *children[reverseArrangement_ ? children.size() - 1 - index : index];
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(const RectTransform& child, int axis, bool controlSize,
                                                 bool forceExpand, float& min, float& preferred,
                                                 float& flexible) const {
  // An uncontrolled child reports its present size as both minimum and preferred, so interpolating
  // between them cannot change it.
  if (!controlSize) {
    const Rect r = child.rect();
    min = axis == 0 ? r.width : r.height;
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Raises flexible to at least 1 but keeps a larger value. For an uncontrolled child this widens
  // only its cell.
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::PlaceInCell(RectTransform& child, int axis, float pos, float cell,
                                                  bool controlSize, float alignment) {
  if (controlSize) {
    SetChildAlongAxis(child, axis, pos, cell);
    return;
  }
  const Rect c = child.rect();
  // Leftover cell space is split by the alignment: a child of 40 in a cell of 100 at 0.5 starts 30
  // in.
  SetChildAlongAxis(child, axis, pos + (cell - (axis == 0 ? c.width : c.height)) * alignment);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
  const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  float totalMin = combinedPadding;
  float totalPreferred = combinedPadding;
  float totalFlexible = 0.0f;
  // True for the height of a row and the width of a column, where the largest child decides
  // instead of the sum.
  const bool alongOtherAxis = isVertical != (axis == 1);
  const size_t count = rectChildren().size();
  for (size_t i = 0; i < count; ++i) {
    float min = 0, preferred = 0, flexible = 0;
    ChildSizes(ChildAt(i), axis, controlSize, forceExpand, min, preferred, flexible);
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  // The loop added a spacing after each child, one too many. An empty group added none and stays
  // at its padding.
  if (!alongOtherAxis && count > 0) {
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const Rect r = rectTransform().rect();
  const float size = axis == 0 ? r.width : r.height;
  const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
  const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  const float alignment = GetAlignmentOnAxis(axis);
  const bool alongOtherAxis = isVertical != (axis == 1);
  const float innerSize = size - static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  const size_t count = rectChildren().size();
  if (alongOtherAxis) {
    for (size_t i = 0; i < count; ++i) {
      RectTransform& child = ChildAt(i);
      float min = 0, preferred = 0, flexible = 0;
      ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
      // With an inner size of 200, a child with minimum 50 and preferred 80 gets 80, or 200 if
      // flexible. A minimum above the inner size wins and overflows. The inner max keeps the upper
      // bound from falling below the lower, which clamp requires.
      const float required = std::clamp(innerSize, min, std::max(min, flexible > 0.0f ? size : preferred));
      PlaceInCell(child, axis, GetStartOffset(axis, required), required, controlSize, alignment);
    }
    return;
  }
  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float flexibleMultiplier = 0.0f;
  // The stored totals include padding, so they are compared with the full size, not the inner one.
  const float surplus = size - GetTotalPreferredSize(axis);
  if (surplus > 0.0f) {
    // With nothing flexible to absorb the surplus, the whole block is shifted by the alignment
    // instead.
    if (GetTotalFlexibleSize(axis) == 0.0f)
      pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                     static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical()));
    else if (GetTotalFlexibleSize(axis) > 0.0f)
      flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
  }
  float minMaxLerp = 0.0f;
  // Equal totals would divide by zero. With minimum 100, preferred 200 and size 150 the factor is
  // 0.5, so each child lands halfway between its own two sizes; below the minimum it stays 0 and
  // the children overflow.
  if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
    minMaxLerp = Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
  for (size_t i = 0; i < count; ++i) {
    RectTransform& child = ChildAt(i);
    float min = 0, preferred = 0, flexible = 0;
    ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
    // A surplus of 60 over a total flexible of 3 gives 20 per unit, so a child with flexible 2
    // grows by 40.
    const float childSize = LerpUnclamped(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
    PlaceInCell(child, axis, pos, childSize, controlSize, alignment);
    pos += childSize + spacing_;
  }
}

}  // namespace engine
