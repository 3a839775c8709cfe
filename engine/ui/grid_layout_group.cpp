/*
 * Sizes and places children in a grid of equal cells. The two calculate passes report how much
 * room the grid wants, and SetCellsAlongAxis then writes the child rectangles. The order is
 * horizontal before vertical: the child list is gathered in the first pass, a flexible grid
 * derives its row count from the width already given to the group, and positions need both final
 * dimensions.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// Rounds the quotient up, so 7 children at 3 per line take (7 + 2) / 3 = 3 lines. A divisor of
// zero or less returns a itself instead of dividing.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  const int n = static_cast<int>(rectChildren().size());
  int minColumns = 0;
  int preferredColumns = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = constraintCount_;
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = CeilDiv(n, constraintCount_);
  } else {
    minColumns = 1;
    // A flexible grid prefers a roughly square shape: 10 children give a root of about 3.16, so 4
    // columns. Its minimum is a single column.
    preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  }
  const float pad = static_cast<float>(padding().horizontal());
  const float step = cellSize_.x + spacing_.x;
  // Each column is counted with a gap after it, so one spacing comes off at the end: 3 columns of
  // 100 with spacing 10 need 330 - 10 = 320 plus padding.
  SetLayoutInputForAxis(pad + step * static_cast<float>(minColumns) - spacing_.x,
                        pad + step * static_cast<float>(preferredColumns) - spacing_.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int n = static_cast<int>(rectChildren().size());
  int rows = 0;
  if (constraint_ == Constraint::FixedColumnCount) {
    rows = CeilDiv(n, constraintCount_);
  } else if (constraint_ == Constraint::FixedRowCount) {
    rows = constraintCount_;
  } else {
    // Uses the same fit as the placement. At width 320 without padding, cells of 100 with spacing
    // 10 give 330 / 110 = 3 per row; the added 0.001 keeps rounding error from turning an exact
    // fit into 2.
    const float width = rectTransform().rect().width;
    const int perRow = std::max(
        1, static_cast<int>(std::floor((width - static_cast<float>(padding().horizontal()) + spacing_.x + 0.001f) /
                                       (cellSize_.x + spacing_.x))));
    rows = CeilDiv(n, perRow);
  }
  const float size =
      static_cast<float>(padding().vertical()) + (cellSize_.y + spacing_.y) * static_cast<float>(rows) - spacing_.y;
  SetLayoutInputForAxis(size, size, -1.0f, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
  const auto& children = rectChildren();
  const int n = static_cast<int>(children.size());
  // The horizontal pass only sizes the cells; the vertical pass places them on both axes, once the
  // group's own height is known.
  if (axis == 0) {
    for (RectTransform* child : children) SetChildAlongAxis(*child, 0, 0.0f, cellSize_.x);
    return;
  }
  const Rect r = rectTransform().rect();
  int cellsX = 1;
  int cellsY = 1;
  const auto fitting = [](float space, float padding, float cell, float gap) {
    if (cell + gap <= 0.0f) return INT_MAX;
    return std::max(1, static_cast<int>(std::floor((space - padding + gap + 0.001f) / (cell + gap))));
  };
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = constraintCount_;
    if (n > cellsX) cellsY = CeilDiv(n, cellsX);
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = constraintCount_;
    if (n > cellsY) cellsX = CeilDiv(n, cellsY);
  } else {
    cellsX = fitting(r.width, static_cast<float>(padding().horizontal()), cellSize_.x, spacing_.x);
    cellsY = fitting(r.height, static_cast<float>(padding().vertical()), cellSize_.y, spacing_.y);
  }
  // The corner's number holds both directions: the remainder is 1 for the right side and the
  // quotient is 1 for the bottom, so LowerRight (3) gives 1 and 1. Renumbering the enum would
  // break this.
  const int cornerX = static_cast<int>(startCorner_) % 2;
  const int cornerY = static_cast<int>(startCorner_) / 2;
  int perLine = 0;
  int actualX = 0;
  int actualY = 0;
  if (startAxis_ == Axis::Horizontal) {
    perLine = cellsX;
    // Counts only columns in use, so 3 children where 5 would fit are aligned as a block 3 wide,
    // not 5.
    actualX = std::clamp(cellsX, 1, std::max(n, 1));
    actualY = std::clamp(cellsY, 1, std::max(CeilDiv(n, perLine), 1));
  } else {
    perLine = cellsY;
    actualY = std::clamp(cellsY, 1, std::max(n, 1));
    actualX = std::clamp(cellsX, 1, std::max(CeilDiv(n, perLine), 1));
  }
  const Vector2 required{static_cast<float>(actualX) * cellSize_.x + static_cast<float>(actualX - 1) * spacing_.x,
                         static_cast<float>(actualY) * cellSize_.y + static_cast<float>(actualY - 1) * spacing_.y};
  const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  for (int i = 0; i < n; ++i) {
    int x = startAxis_ == Axis::Horizontal ? i % perLine : i / perLine;
    int y = startAxis_ == Axis::Horizontal ? i / perLine : i % perLine;
    // Mirrors within the used columns: of 3, column 0 becomes 2, so a partly filled last row
    // starts at the right edge.
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    RectTransform& child = *children[static_cast<size_t>(i)];
    SetChildAlongAxis(child, 0, start.x + (cellSize_.x + spacing_.x) * static_cast<float>(x), cellSize_.x);
    SetChildAlongAxis(child, 1, start.y + (cellSize_.y + spacing_.y) * static_cast<float>(y), cellSize_.y);
  }
}

}  // namespace engine
