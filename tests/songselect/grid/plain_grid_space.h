// A grid space of plain geometry for the motion tests: the layout's outline scaled by gridWidth and
// carried by the container, and a record of the taps.
#pragma once

#include <vector>

#include "engine/physics2d/polygon_geometry.h"
#include "songselect/grid/grid_space.h"
#include "songselect/grid/hex_layout_group.h"

namespace qylvane {

class PlainGridSpace : public GridSpace {
 public:
  PlainGridSpace(int count, bool special, float gridWidth = 1.0f) {
    layout.InstantiateCells(count, special);
    for (engine::Vector2& p : layout.GetKeyPoints()) p *= gridWidth;
  }

  engine::Vector2 ContainerPosition() const override { return container; }
  void SetContainerPosition(engine::Vector2 world) override { container = world; }
  bool OutlineHolds(engine::Vector2 world) const override {
    return engine::geometry::ContainsPoint(layout.GetKeyPoints(), world - container);
  }
  GridRayHit CastOutline(engine::Vector2 origin, engine::Vector2 direction, float maxDistance) const override {
    const auto hit = engine::geometry::RaycastOutline(
        layout.GetKeyPoints(), [this](engine::Vector2 p) { return p + container; }, origin, direction, maxDistance);
    if (!hit) return {};
    return {true, hit->distance, hit->normal};
  }
  void TapAt(engine::Vector2 world) override { taps.push_back(world); }

  HexLayoutGroup layout;
  engine::Vector2 container;
  std::vector<engine::Vector2> taps;
};

}  // namespace qylvane
