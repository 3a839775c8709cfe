/*
 * Holds the layer names and a list of enabled colliders, and answers queries by walking that list
 * through a layer mask. The pointers are not owned: colliders add themselves when enabled and
 * remove themselves when disabled, and the list order is the order of enabling.
 */
#include "engine/physics2d/physics_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/physics2d/collider_2d.h"

namespace engine {

Physics2D::Physics2D() {
  names_[kDefaultLayer] = "Default";
  names_[kUILayer] = "UI";
}

Physics2D& Physics2D::Current() { return Runtime::Current().Get<Physics2D>(); }

Physics2D* Physics2D::Find() {
  Runtime* runtime = Runtime::CurrentOrNull();
  return runtime ? runtime->Find<Physics2D>() : nullptr;
}

int Physics2D::NameToLayer(std::string_view name) const {
  // Unnamed slots hold empty strings, so an empty name would match the first free one.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& Physics2D::LayerToName(int layer) const {
  static const std::string kNone;
  return layer >= 0 && layer < kLayerCount ? names_[static_cast<size_t>(layer)] : kNone;
}

int Physics2D::AddLayer(std::string_view name) {
  if (name.empty()) return -1;
  // A known name returns its own index instead of taking a second slot; the first new name gets 2.
  if (int known = NameToLayer(name); known >= 0) return known;
  for (int i = 0; i < kLayerCount; ++i) {
    if (!names_[static_cast<size_t>(i)].empty()) continue;
    names_[static_cast<size_t>(i)] = std::string(name);
    return i;
  }
  return -1;
}

uint32_t Physics2D::GetMask(std::initializer_list<std::string_view> names) const {
  uint32_t mask = 0;
  for (std::string_view name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return mask;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, uint32_t layerMask) const {
  for (auto it = colliders_.rbegin(); it != colliders_.rend(); ++it) {
    Collider2D* c = *it;
    if ((layerMask & (1u << c->layer())) != 0 && c->OverlapPoint(point)) return c;
  }
  return nullptr;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, uint32_t layerMask) const {
  RaycastHit2D best;
  for (Collider2D* c : colliders_) {
    if ((layerMask & (1u << c->layer())) == 0) continue;
    const RaycastHit2D hit = c->Raycast(origin, direction, best ? best.distance : distance);
    if (hit && (!best || hit.distance < best.distance)) best = hit;
  }
  // Each collider worked out its fraction against the shortened ray, so it is redone on the full
  // one: limit 10, hits at 8 then 4, gives 0.4, not 0.5.
  if (best && std::isfinite(distance) && distance > 0.0f) best.fraction = best.distance / distance;
  return best;
}

void Physics2D::Add(Collider2D& collider) {
  // Removing first keeps each collider in the list once and moves it to the end.
  Remove(collider);
  colliders_.push_back(&collider);
}

void Physics2D::Remove(Collider2D& collider) { std::erase(colliders_, &collider); }

}  // namespace engine
