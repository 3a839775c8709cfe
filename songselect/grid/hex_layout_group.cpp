/*
 * Places cells in a hexagonal spiral around the origin and builds the outline around them.
 * InstantiateCells walks the indices outwards, storing positions and key points together;
 * CutCorners then bevels those points, and AddRoof adds the special cell last because it builds on
 * the final point.
 */
#include "songselect/grid/hex_layout_group.h"

#include <algorithm>
#include <cmath>

namespace qylvane {

using engine::Vector2;

// Corners run clockwise from straight up in steps of 60 degrees: 0 is (0, 1) and 1 is about (0.87,
// 0.5).
Vector2 HexLayoutGroup::Corner(int k) {
  const float angle = static_cast<float>(k) * 1.0471976f;
  return {std::sin(angle), std::cos(angle)};
}

Vector2 HexLayoutGroup::Unit(Vector2 v) {
  const float length = v.Magnitude();
  return length > 1e-5f ? v / length : Vector2{};
}

void HexLayoutGroup::Push(Vector2 point) {
  keypoints_.push_back(point);
  if (keypoints_.size() > 6) keypoints_.erase(keypoints_.begin());
}

void HexLayoutGroup::InstantiateCells(int count, bool specialLevelInclude) {
  const int s = specialLevelInclude ? 1 : 0;
  cellPosMap_.clear();
  keypoints_.assign(1, Vector2{});
  cellPosMap_[0] = Vector2{};
  int previousSide = 0;
  for (int k = 1; k <= count - s - 1; ++k) {
    int ring = 1;
    while (3 * ring * (ring + 1) < k) ++ring;
    const int m = k - 3 * ring * (ring - 1);
    const int side = m / ring;
    const float t = static_cast<float>(m % ring) / static_cast<float>(ring);
    const float radius = static_cast<float>(ring);
    const Vector2 start = Corner(side) * radius;
    const Vector2 end = Corner(side + 1) * radius;
    if (side != previousSide && side != 0) Push(start * (1.0f + 0.6f / radius));
    const Vector2 position = (Corner(side) + (Corner(side + 1) - Corner(side)) * t) * radius;
    cellPosMap_[k] = position;
    // Drops the starting point at the origin, which now lies on the line between corners 1 and 4.
    if (k == 4) keypoints_.erase(keypoints_.begin());
    // From ring 2 on, the first cell is on side 0 and pushes nothing, so the newest key point
    // moves out above it.
    if (m == 1) keypoints_.back() = position + Unit(start) * 0.6f;
    // A special cell makes the loop stop at count - 2, so this closing point is added only without
    // one.
    if (k == count - 1 && ring >= 2) {
      if (side < 5)
        Push(start + (end - start) * std::clamp((radius - 1.0f) / radius, 0.0f, 1.0f) + Unit(end) * 0.6f);
      else if (side == 5)
        Push(end * (1.0f + 0.6f / radius));
    }
    previousSide = side;
  }
  CutCorners(specialLevelInclude);
  if (specialLevelInclude) AddRoof(count - 1);
}

void HexLayoutGroup::CutCorners(bool special) {
  // Each corner becomes two points, so a step of 2 lands on the next uncut corner.
  for (size_t j = 0; j < keypoints_.size(); j += 2) {
    const size_t length = keypoints_.size();
    // The last point stays uncut because AddRoof replaces it.
    if (special && j == length - 1) return;
    const Vector2 point = keypoints_[j];
    const Vector2 previous = keypoints_[(j + length - 1) % length];
    const Vector2 next = keypoints_[(j + 1) % length];
    const Vector2 toPrevious = point + Unit(previous - point) * 0.3f;
    const Vector2 toNext = point + Unit(next - point) * 0.3f;
    keypoints_.insert(keypoints_.begin() + static_cast<std::ptrdiff_t>(j) + 1, {toPrevious, toNext});
    keypoints_.erase(keypoints_.begin() + static_cast<std::ptrdiff_t>(j));
  }
}

void HexLayoutGroup::AddRoof(int specialIndex) {
  const Vector2 last = keypoints_.back();
  const Vector2 cell = last + Vector2{0.0f, 0.4f};
  cellPosMap_[specialIndex] = cell;
  keypoints_.pop_back();
  const Vector2 left = cell + Vector2{-0.5196153f, 0.3f};
  const Vector2 right = cell + Vector2{0.5196153f, 0.3f};
  const Vector2 top = cell + Vector2{0.0f, 0.6f};
  keypoints_.push_back(left);
  keypoints_.push_back(top + Unit(left - top) * 0.3f);
  keypoints_.push_back(top + Unit(right - top) * 0.3f);
  keypoints_.push_back(right);
}

Vector2 HexLayoutGroup::GetPosition(int index) const {
  const auto found = cellPosMap_.find(index);
  // An unknown index gives the origin, the same answer as cell 0.
  return found == cellPosMap_.end() ? Vector2{} : found->second;
}

}  // namespace qylvane
