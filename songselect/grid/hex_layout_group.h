// Where the songs of one disc sit on the song grid, and the outline around them, in cell units (the
// distance between neighbouring cell centres is 1). The first song is at the centre; the others wind
// outwards clockwise, ring by ring. The outline runs 0.6 outside the occupied cells with its corners
// cut by 0.3; a special last level gets a cell above the outline under a small cut roof.
#pragma once

#include <map>
#include <vector>

#include "engine/core/math.h"

namespace qylvane {

class HexLayoutGroup {
 public:
  // Replaces the cells and the outline with those for `count` songs.
  void InstantiateCells(int count, bool specialLevelInclude);
  // The cell of an index from 0 to count - 1; the centre for any other.
  engine::Vector2 GetPosition(int index) const;
  // The outline itself (the grid scales it in place).
  std::vector<engine::Vector2>& GetKeyPoints() { return keypoints_; }
  const std::vector<engine::Vector2>& GetKeyPoints() const { return keypoints_; }

  // Corner k of the unit hexagon, clockwise from straight up.
  static engine::Vector2 Corner(int k);
  // v over its length, or zero when the length is 1e-5 or less.
  static engine::Vector2 Unit(engine::Vector2 v);

 private:
  void Push(engine::Vector2 point);
  void CutCorners(bool special);
  void AddRoof(int specialIndex);

  std::map<int, engine::Vector2> cellPosMap_;
  std::vector<engine::Vector2> keypoints_;
};

}  // namespace qylvane
