// The three-layer particle field behind the main menu and the screens reached from it. It is kept
// across scene loads (until logout), takes the theme colour through the material its layers share, and
// turns with the carousel: the front layer (2) exactly with the page position, the one behind it (1)
// following the front and the last (0) following layer 1, each by a lag factor of the frame time, so
// that paging gives the field depth. Other screens show and hide it through the game manager's
// `mainParticle`.
#pragma once

#include <array>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"

namespace qylvane::menu {

class BackgroundParticleControl : public engine::Behaviour {
 public:
  static constexpr int kLayers = 3;

  // Scene data: the layers (2 in front), the material they share, and degrees of turn per page.
  std::array<engine::Ref<engine::ParticleSystem>, kLayers> particleSystems;
  std::shared_ptr<engine::Material> particleMaterial;
  float particleMoveSpeed = 30;

  // The share of the way a following layer closes in one frame of `dt` seconds: 0.05 at 60 frames a
  // second, proportional to the frame time, at most 1.
  static float FollowFactor(float dt) { return engine::Clamp01(dt * 0.05f * 60.0f); }

  engine::Color Color() const;
  void SetColor(engine::Color color);

  // Each frame from the main menu: the front layer to the page, the others following.
  void SetPos(float page);
  // The same without the lag.
  void SetPosImmediately(float page);

  // A layer's turn about the up axis, in degrees.
  float Rotation(int layer) const { return rotations_[layer]; }

 protected:
  void Start() override;

 private:
  void Apply();

  std::array<float, kLayers> rotations_{};
};

}  // namespace qylvane::menu
