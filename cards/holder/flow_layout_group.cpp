/*
 * Walks the children with a cursor in Flow(), which serves two passes: the horizontal input pass
 * runs it to measure, the horizontal layout pass to place. Both use the same loop, so the measured
 * size fits the placed children as long as no rect changes in between. The vertical input pass
 * only hands on the height that the horizontal one stored, so it has to come second.
 */
#include "cards/holder/flow_layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace qylvane {
namespace {

std::vector<engine::RectTransform*> InOrder(const std::vector<engine::RectTransform*>& children, bool invert) {
  std::vector<engine::RectTransform*> order = children;
  if (invert) std::reverse(order.begin(), order.end());
  return order;
}

}  // namespace

// Measures right away, so that the preferred sizes do not wait for the next layout pass.
void FlowLayoutGroup::OnEnable() {
  LayoutGroup::OnEnable();
  CalculateLayoutInputHorizontal();
}

void FlowLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  Flow(false);
  SetLayoutInputForAxis(preferredWidth_, preferredWidth_, -1, 0);
}

void FlowLayoutGroup::CalculateLayoutInputVertical() {
  SetLayoutInputForAxis(preferredHeight_, preferredHeight_, -1, 1);
}

void FlowLayoutGroup::SetLayoutHorizontal() { Flow(true); }

void FlowLayoutGroup::Flow(bool place) {
  // Rows run along x and stack along y; columns the other way round.
  const int along = flowDirection == FlowDirection::Horizontal ? 0 : 1;
  const int across = 1 - along;
  const engine::RectOffset& pad = padding();
  const engine::Rect own = rectTransform().rect();
  const float start[2] = {static_cast<float>(pad.left), static_cast<float>(pad.top)};
  const float end =
      along == 0 ? own.width - static_cast<float>(pad.right) : own.height - static_cast<float>(pad.bottom);
  float at[2] = {start[0], start[1]};
  float line = 0;
  float reach = 0;
  for (engine::RectTransform* child : InOrder(rectChildren(), invertOrder)) {
    const engine::Rect r = child->rect();
    const float size[2] = {r.width, r.height};
    // Made for every child, the first of a line included.
    if (at[along] + size[along] > end) {
      // With no padding, spacing 20 and a width of 1080, children of 320 x 480 stand at x 0, 340
      // and 680; the fourth would end at 1340, so it goes to x 0, y 500.
      at[across] += line + spacing;
      at[along] = start[along];
      line = 0;
    }
    if (place) {
      SetChildAlongAxis(*child, 0, at[0]);
      SetChildAlongAxis(*child, 1, at[1]);
    }
    at[along] += size[along] + spacing;
    reach = std::max(reach, at[along]);
    line = std::max(line, size[across]);
  }
  if (place) return;
  if (along == 0) {
    // Without children this leaves the top and bottom padding as the height and 0 as the width.
    preferredHeight_ = at[1] + line + static_cast<float>(pad.bottom);
    preferredWidth_ = reach;
  } else {
    preferredHeight_ = reach + static_cast<float>(pad.bottom);
    preferredWidth_ = at[0] + line + static_cast<float>(pad.right);
  }
}

}  // namespace qylvane
