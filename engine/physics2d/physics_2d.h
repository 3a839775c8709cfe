// The 2D physics queries (a runtime service): point queries and ray casts over the active colliders,
// filtered by a mask of named layers. Layer 0 is "Default" and layer 1 is "UI"; more names are added
// as scenes need them. A query reads every collider's transform as it stands, and allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics2d/raycast_hit_2d.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kDefaultLayer = 0;
  static constexpr int kUILayer = 1;
  static constexpr uint32_t kAllLayers = 0xffffffffu;

  Physics2D();
  static Physics2D& Current();
  // Null until the service is first used.
  static Physics2D* Find();

  // The index of a named layer; -1 for a name not known.
  int NameToLayer(std::string_view name) const;
  // The name of a layer; empty for an unnamed one.
  const std::string& LayerToName(int layer) const;
  // Names the next free layer (or returns the layer already so named); -1 when all 32 are named.
  int AddLayer(std::string_view name);
  // The mask of the named layers; unknown names add nothing.
  uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  // The collider on a masked layer that holds the point; of several, the one enabled last (a tap
  // target made over another is found first). Null when none does.
  Collider2D* OverlapPoint(Vector2 point, uint32_t layerMask = kAllLayers) const;
  // The nearest collider on a masked layer that the ray meets within `distance` of its origin. A
  // collider holding the origin is met at distance 0. An empty hit for a zero direction.
  RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = std::numeric_limits<float>::infinity(),
                       uint32_t layerMask = kAllLayers) const;

  // Called by the colliders as they are enabled and disabled.
  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);
  size_t colliderCount() const { return colliders_.size(); }

 private:
  std::array<std::string, kLayerCount> names_;
  std::vector<Collider2D*> colliders_;
};

}  // namespace engine
