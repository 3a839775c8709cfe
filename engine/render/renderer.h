// The base of everything the world draw pass draws: a material (shared, or the renderer's own clone),
// a sorting order, and membership of the render registry while active and enabled.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace engine {

class Renderer : public Component {
 public:
  // The material as drawn: the renderer's own copy once material() made one, else the shared one
  // (null when none was set; drawing then uses white).
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // Sets the material to share; a copy made by material() is dropped.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // The renderer's own material: on first access the shared one is copied (MakeInstance; a fresh
  // material when none is set), so changes affect this renderer only. Later calls return the same copy.
  Material& material();

  // The colour property draws multiply by ("_Color"), and its value: white without a material or
  // without the property.
  static constexpr const char* kColorProperty = "_Color";
  Color materialColor() const;

  // Lower orders draw first; equal orders draw the farther (greater world z) first.
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Stable tie-break for drawing: the order in which renderers were first enabled.
  uint64_t registrationOrder() const { return registrationOrder_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
  int sortingOrder_ = 0;
  uint64_t registrationOrder_ = 0;
};

}  // namespace engine
