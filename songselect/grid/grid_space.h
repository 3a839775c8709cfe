// What the grid's motion asks of the space it moves in: the container's world position, the outline
// placed by it (a point query and ray casts on the "Default" layer in the scene) and the tap targets
// (a point query on the "UI" layer). The scene answers with the 2D physics; tests with plain geometry.
#pragma once

#include "engine/core/math.h"

namespace qylvane {

struct GridRayHit {
  bool hit = false;
  float distance = 0.0f;
  // Unit length, facing back along the ray.
  engine::Vector2 normal;
};

class GridSpace {
 public:
  virtual ~GridSpace() = default;
  virtual engine::Vector2 ContainerPosition() const = 0;
  virtual void SetContainerPosition(engine::Vector2 world) = 0;
  // Whether the outline, where the container has it now, holds the world point.
  virtual bool OutlineHolds(engine::Vector2 world) const = 0;
  // The outline's first edge on the ray (world origin, unit direction) within maxDistance.
  virtual GridRayHit CastOutline(engine::Vector2 origin, engine::Vector2 direction, float maxDistance) const = 0;
  // A tap at a centre-relative world point: runs the tap target found there, if any.
  virtual void TapAt(engine::Vector2 world) = 0;
};

}  // namespace qylvane
