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
  if (flowDirection == FlowDirection::Horizontal) {
    FlowHorizontal(place);
  } else {
    FlowVertical(place);
  }
}

void FlowLayoutGroup::FlowHorizontal(bool place) {
  const engine::RectOffset& pad = padding();
  const float width = rectTransform().rect().width;
  float x = static_cast<float>(pad.left);
  float y = static_cast<float>(pad.top);
  float rowHeight = 0;
  float maxX = 0;
  for (engine::RectTransform* child : InOrder(rectChildren(), invertOrder)) {
    const engine::Rect size = child->rect();
    if (x + size.width > width - static_cast<float>(pad.right)) {
      y += rowHeight + spacing;
      x = static_cast<float>(pad.left);
      rowHeight = 0;
    }
    if (place) {
      SetChildAlongAxis(*child, 0, x);
      SetChildAlongAxis(*child, 1, y);
    }
    x += size.width + spacing;
    maxX = std::max(maxX, x);
    rowHeight = std::max(rowHeight, size.height);
  }
  if (!place) {
    preferredHeight_ = y + rowHeight + static_cast<float>(pad.bottom);
    preferredWidth_ = maxX;
  }
}

void FlowLayoutGroup::FlowVertical(bool place) {
  const engine::RectOffset& pad = padding();
  const float height = rectTransform().rect().height;
  float x = static_cast<float>(pad.left);
  float y = static_cast<float>(pad.top);
  float columnWidth = 0;
  float maxY = 0;
  for (engine::RectTransform* child : InOrder(rectChildren(), invertOrder)) {
    const engine::Rect size = child->rect();
    if (y + size.height > height - static_cast<float>(pad.bottom)) {
      x += columnWidth + spacing;
      y = static_cast<float>(pad.top);
      columnWidth = 0;
    }
    if (place) {
      SetChildAlongAxis(*child, 0, x);
      SetChildAlongAxis(*child, 1, y);
    }
    y += size.height + spacing;
    maxY = std::max(maxY, y);
    columnWidth = std::max(columnWidth, size.width);
  }
  if (!place) {
    preferredHeight_ = maxY + static_cast<float>(pad.bottom);
    preferredWidth_ = x + columnWidth + static_cast<float>(pad.right);
  }
}

}  // namespace qylvane
