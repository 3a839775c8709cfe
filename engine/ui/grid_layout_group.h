// A grid of equal cells (`cellSize`, `spacing` between them): the children fill it from a start corner
// along a start axis, as many per line as fit the group's width (or height), or a fixed number of
// columns or rows. Every child is sized to the cell. The grid as a whole sits in the group by the
// child alignment.
#pragma once

#include "engine/ui/layout_group.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vector2 cellSize() const { return cellSize_; }
  void SetCellSize(Vector2 size) { SetProperty(cellSize_, size); }
  Vector2 spacing() const { return spacing_; }
  void SetSpacing(Vector2 spacing) { SetProperty(spacing_, spacing); }
  Corner startCorner() const { return startCorner_; }
  void SetStartCorner(Corner corner) { SetProperty(startCorner_, corner); }
  Axis startAxis() const { return startAxis_; }
  void SetStartAxis(Axis axis) { SetProperty(startAxis_, axis); }
  Constraint constraint() const { return constraint_; }
  void SetConstraint(Constraint constraint) { SetProperty(constraint_, constraint); }
  // The column or row count of a fixed constraint; at least 1.
  int constraintCount() const { return constraintCount_; }
  void SetConstraintCount(int count) { SetProperty(constraintCount_, count < 1 ? 1 : count); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
  void SetLayoutVertical() override { SetCellsAlongAxis(1); }

 private:
  void SetCellsAlongAxis(int axis);

  Vector2 cellSize_{100.0f, 100.0f};
  Vector2 spacing_{};
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int constraintCount_ = 2;
};

}  // namespace engine
