// The look of one effect of the judge (a hit, a bad touch) or of the crash, played each time its object
// is taken from its pool or made: rings that grow from the centre and fade, a few particles that fly
// out and fade, flashes that only fade, all as sprites. Their colour comes from their material (the
// hit effects share the theme's hit-effect material) times their own colour.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_renderer.h"

namespace qylvane {

class HitFxInformation : public engine::Behaviour {
 public:
  // Rings: grow from ringStartScale to ringEndScale (local scale) and fade over `duration`.
  std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
  // Particles: fly from the centre to `particleDistance` (local units) in directions spread evenly
  // around, turned a little further on every play, shrinking and fading over `particleDuration`.
  std::vector<engine::Ref<engine::SpriteRenderer>> particle;
  // More particles of the max-perfect effect, flying half as far.
  std::vector<engine::Ref<engine::SpriteRenderer>> maxPerfectParticle;
  // Fade from their own alpha to nothing over `duration`.
  std::vector<engine::Ref<engine::SpriteRenderer>> flashes;

  float duration = 0.4f;
  float ringStartScale = 0.35f;
  float ringEndScale = 1.5f;
  float particleDistance = 0.9f;
  float particleDuration = 0.5f;
  float particleScale = 1.0f;

  // Starts the look from its beginning; enabling the object does it too.
  void Play();
  // Seconds since the look began, on the game clock.
  float time() const { return time_; }
  bool playing() const { return playing_; }

 protected:
  void OnEnable() override { Play(); }
  void Update() override;

 private:
  void Show(float t);
  void Remember(std::vector<engine::Ref<engine::SpriteRenderer>>& list, std::vector<float>& alphas);

  float time_ = 0.0f;
  bool playing_ = false;
  // Which way the particles point in this play.
  float turn_ = 0.0f;
  int plays_ = 0;
  // Each sprite's alpha as authored, faded from.
  std::vector<float> spriteAlpha_, particleAlpha_, maxPerfectAlpha_, flashAlpha_;
};

}  // namespace qylvane
