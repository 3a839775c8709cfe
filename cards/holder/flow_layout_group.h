// A layout group that places its children one after another and wraps to a new row when the next child
// would cross the right edge (in vertical mode: columns, wrapping at the bottom edge). Children keep
// their sizes. The horizontal input pass measures (its preferred size is also its minimum); the
// horizontal layout pass places the children on both axes, so the vertical pass has nothing to do.
// Two quirks are kept on purpose, since the card pages are laid out by them: the wrap test is made for
// every child, the first of a row included (a child wider than the row gets a row of its own, and the
// first one stands `spacing` lower), and the preferred width is the widest row's end, counting the
// spacing after its last child and no right padding.
#pragma once

#include "engine/ui/layout_group.h"

namespace qylvane {

class FlowLayoutGroup : public engine::LayoutGroup {
 public:
  enum class FlowDirection { Horizontal = 0, Vertical = 1 };

  float spacing = 0;
  bool invertOrder = false;
  FlowDirection flowDirection = FlowDirection::Horizontal;

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override {}

  float preferredWidth() const override { return preferredWidth_; }
  float minWidth() const override { return preferredWidth_; }
  float flexibleWidth() const override { return -1; }
  float preferredHeight() const override { return preferredHeight_; }
  float minHeight() const override { return preferredHeight_; }
  float flexibleHeight() const override { return -1; }

 protected:
  void OnEnable() override;

 private:
  void Flow(bool place);

  float preferredHeight_ = 0;
  float preferredWidth_ = 0;
};

}  // namespace qylvane
