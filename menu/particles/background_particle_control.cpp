/*
 * Turns three particle layers with the page position, each layer passing its angle to the one
 * behind, and tints them through one shared material. The angles live in `rotations_`, and `Apply`
 * hands them to the particle systems once all are set.
 */
#include "menu/particles/background_particle_control.h"

#include "core/app/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/render/renderer.h"

namespace qylvane::menu {

engine::Color BackgroundParticleControl::Color() const {
  return particleMaterial
             ? particleMaterial->properties.GetColor(engine::Renderer::kColorProperty, engine::Color::White())
             : engine::Color::White();
}

void BackgroundParticleControl::SetColor(engine::Color color) {
  if (particleMaterial) particleMaterial->properties.SetColor(engine::Renderer::kColorProperty, color);
}

void BackgroundParticleControl::Start() {
  if (SceneManager* scenes = GameManager::CurrentSceneManager()) scenes->DontDestroyOnLoadScene(gameObject());
}

void BackgroundParticleControl::SetPos(float page) {
  const float factor = FollowFactor(GameManager::DeltaTime());
  // Front to back, because each layer follows the value just computed: from 0, page 1 at speed 30
  // and factor 0.05 gives 30, 1.5 and 0.075.
  rotations_[2] = particleMoveSpeed * page;
  rotations_[1] += (rotations_[2] - rotations_[1]) * factor;
  rotations_[0] += (rotations_[1] - rotations_[0]) * factor;
  Apply();
}

void BackgroundParticleControl::SetPosImmediately(float page) {
  rotations_[2] = particleMoveSpeed * page;
  rotations_[1] = rotations_[2];
  rotations_[0] = rotations_[1];
  Apply();
}

void BackgroundParticleControl::Apply() {
  for (int layer = 0; layer < kLayers; ++layer)
    if (engine::ParticleSystem* system = particleSystems[layer].Get()) system->turnAboutUp = rotations_[layer];
}

}  // namespace qylvane::menu
