// The shared work of the row and the column groups: children one after another along the main axis
// with `spacing` between them, each either kept at its own size or (with childControl) sized from its
// layout sizes: minimum sizes when space is short, growing toward the preferred sizes, and any surplus
// shared by the flexible sizes (childForceExpand counts every child as flexible 1). Across the main
// axis each child takes the group's inner size when controlled and flexible, else its own.
#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void SetSpacing(float spacing) { SetProperty(spacing_, spacing); }
  bool childControlWidth() const { return childControlWidth_; }
  void SetChildControlWidth(bool value) { SetProperty(childControlWidth_, value); }
  bool childControlHeight() const { return childControlHeight_; }
  void SetChildControlHeight(bool value) { SetProperty(childControlHeight_, value); }
  bool childForceExpandWidth() const { return childForceExpandWidth_; }
  void SetChildForceExpandWidth(bool value) { SetProperty(childForceExpandWidth_, value); }
  bool childForceExpandHeight() const { return childForceExpandHeight_; }
  void SetChildForceExpandHeight(bool value) { SetProperty(childForceExpandHeight_, value); }
  // Lays the children out from the last to the first.
  bool reverseArrangement() const { return reverseArrangement_; }
  void SetReverseArrangement(bool value) { SetProperty(reverseArrangement_, value); }

 protected:
  // The sizes the group reports along `axis`, for a column when isVertical.
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void ChildSizes(const RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                  float& preferred, float& flexible) const;
  RectTransform& ChildAt(size_t index) const;
  // A controlled child is sized to its cell; another keeps its size and sits in the cell by the
  // alignment.
  void PlaceInCell(RectTransform& child, int axis, float pos, float cell, bool controlSize, float alignment);

  float spacing_ = 0.0f;
  bool childControlWidth_ = false;
  bool childControlHeight_ = false;
  bool childForceExpandWidth_ = false;
  bool childForceExpandHeight_ = false;
  bool reverseArrangement_ = false;
};

}  // namespace engine
