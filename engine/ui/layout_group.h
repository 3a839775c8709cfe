// The base of the layout groups: a component that places (and may size) the children of its rectangle
// that take part in layout: active, and not kept out by a LayoutElement, in sibling order. It reports
// the sizes its children need to whatever lays it out in turn. A group marks its layout for a rebuild
// when enabled, disabled or changed, and the rebuild also catches children added, removed, shown,
// hidden or resized; a change of what a child's own content prefers (a new text or sprite) is marked
// with LayoutRebuilder::MarkLayoutForRebuild.
//
// Placing a child at (x, y) along the group's axes puts its top-left corner x units right of and y
// units below the group's top-left corner: its anchors go to the group's top-left corner.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/layout_controller.h"
#include "engine/ui/layout_input.h"
#include "engine/ui/text.h"

namespace engine {

class RectTransform;

// Inner margins in whole units.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Behaviour, public LayoutInput, public LayoutController {
 public:
  const RectOffset& padding() const { return padding_; }
  void SetPadding(RectOffset padding);
  // Where children that do not fill the group sit in it.
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment);

  // The children taking part, as collected by the last horizontal input pass.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }

  // Collects the children; a group overriding it calls this first.
  void CalculateLayoutInputHorizontal() override;
  float minWidth() const override { return totalMin_[0]; }
  float preferredWidth() const override { return totalPreferred_[0]; }
  float flexibleWidth() const override { return totalFlexible_[0]; }
  float minHeight() const override { return totalMin_[1]; }
  float preferredHeight() const override { return totalPreferred_[1]; }
  float flexibleHeight() const override { return totalFlexible_[1]; }
  int layoutPriority() const override { return 0; }

  RectTransform& rectTransform() const;
  // Marks this group's layout for a rebuild at the next layout pass.
  void SetDirty();

 protected:
  void OnEnable() override;
  void OnDisable() override;

  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
  float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  // Where content `requiredSpaceWithoutPadding` long starts along an axis, by the child alignment.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  // 0, 0.5 or 1 along the axis (for y: 0 is the top).
  float GetAlignmentOnAxis(int axis) const;
  // Places a child `pos` units from the group's left (axis 0) or top (axis 1) edge, keeping its size.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos);
  // The same, sizing it too.
  void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  // A setter's common work: store a changed value and mark the layout.
  template <class T>
  void SetProperty(T& field, T value) {
    if (field == value) return;
    field = value;
    SetDirty();
  }

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<RectTransform*> rectChildren_;
  float totalMin_[2] = {0, 0};
  float totalPreferred_[2] = {0, 0};
  float totalFlexible_[2] = {0, 0};
};

}  // namespace engine
