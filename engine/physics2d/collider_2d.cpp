/*
 * Keeps a collider registered with the physics service while it is enabled, and checks and
 * normalises queries before passing them to the shape's own ContainsWorld and RaycastWorld.
 */
#include "engine/physics2d/collider_2d.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics2d/physics_2d.h"

namespace engine {

void Collider2D::SetLayer(int layer) {
  // Physics2D shifts 1u by the layer to test masks, so the layer must stay within 0 to 31.
  if (layer < 0 || layer >= Physics2D::kLayerCount) {
    Log::Error("Collider layer " + std::to_string(layer) + " is out of range; it stays on layer " +
               std::to_string(layer_));
    return;
  }
  layer_ = layer;
}

bool Collider2D::OverlapPoint(Vector2 world) const {
  const Transform::Matrix& m = transform().localToWorldMatrix();
  // A collapsed map (a scale of 0) has no area to hold a point.
  if (m.a * m.d - m.b * m.c == 0.0f) return false;
  return ContainsWorld(m, world);
}

RaycastHit2D Collider2D::Raycast(Vector2 origin, Vector2 direction, float distance) const {
  RaycastHit2D hit;
  const float length = direction.Magnitude();
  if (!(length > 0.0f) || !std::isfinite(length) || !(distance >= 0.0f)) return hit;
  const Vector2 unit = direction / length;
  const auto finish = [&](float at, Vector2 normal) {
    hit.collider = const_cast<Collider2D*>(this);
    hit.distance = at;
    hit.point = origin + unit * at;
    hit.normal = normal;
    // A hit at 4 with a limit of 10 gives 0.4; an unlimited ray has no length to divide by and
    // gives 0.
    hit.fraction = std::isfinite(distance) && distance > 0.0f ? at / distance : 0.0f;
    return hit;
  };
  // Tested first, because the shape tests look only for an edge ahead and could miss the start or
  // report the far side.
  if (OverlapPoint(origin)) return finish(0.0f, -unit);
  float at = 0.0f;
  Vector2 normal;
  if (!RaycastWorld(transform().localToWorldMatrix(), origin, unit, distance, at, normal)) return hit;
  return finish(at, normal);
}

void Collider2D::OnEnable() { Physics2D::Current().Add(*this); }

void Collider2D::OnDisable() {
  // Find returns null when there is no runtime, and then there is no list to leave.
  if (Physics2D* physics = Physics2D::Find()) physics->Remove(*this);
}

}  // namespace engine
