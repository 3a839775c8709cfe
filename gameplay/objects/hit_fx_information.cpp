/*
 * Draws an effect as a function of the time since it began. Play records the authored alphas,
 * picks a direction and shows time zero; Update advances the clock and Show sets scales, positions
 * and alphas from it. Show works from the recorded alphas and not from the sprites' current ones,
 * so fading does not compound from frame to frame.
 */
#include "gameplay/objects/hit_fx_information.h"

#include <cmath>
#include <numbers>

#include "core/app/game_clock.h"
#include "core/maths/get_ease.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace qylvane {

namespace {

// Quadratic out: fast at first, settling at the end.
constexpr int kEaseOut = 2;
// The particles of successive plays turn by the golden angle, so no two neighbours look alike.
constexpr float kTurnPerPlay = 2.39996323f;

void SetAlpha(engine::SpriteRenderer& sprite, float alpha) {
  engine::Color c = sprite.color();
  c.a = alpha;
  sprite.SetColor(c);
}

}  // namespace

void HitFxInformation::Remember(std::vector<engine::Ref<engine::SpriteRenderer>>& list, std::vector<float>& alphas) {
  // Alphas are recorded once per list size: after a play the sprites are left at alpha 0, and
  // reading them again would make the next play invisible. An empty entry still gets a value,
  // which keeps both lists in step by index.
  if (alphas.size() == list.size()) return;
  alphas.clear();
  for (const auto& sprite : list) alphas.push_back(sprite ? sprite->color().a : 1.0f);
}

void HitFxInformation::Play() {
  Remember(sprites, spriteAlpha_);
  Remember(particle, particleAlpha_);
  Remember(maxPerfectParticle, maxPerfectAlpha_);
  Remember(flashes, flashAlpha_);
  // Play 0 turns by 0, play 1 by about 2.4 radians, play 2 by about 4.8. The remainder keeps the
  // angle small enough for float precision.
  turn_ = kTurnPerPlay * static_cast<float>(plays_++ % 1000);
  time_ = 0.0f;
  playing_ = true;
  for (auto* list : {&sprites, &particle, &maxPerfectParticle, &flashes})
    for (const auto& sprite : *list)
      if (sprite) sprite->SetEnabled(true);
  // The starting look is set at once, so the leftovers of the last play are not drawn before the
  // first Update.
  Show(0.0f);
}

void HitFxInformation::Update() {
  if (!playing_) return;
  time_ += GameClock::Current().DeltaTime();
  Show(time_);
}

void HitFxInformation::Show(float t) {
  // A duration of zero or less counts as finished, which also avoids dividing by zero.
  const float ringProgress = duration > 0.0f ? engine::Clamp01(t / duration) : 1.0f;
  const float ringEase = InLevel::GetEase::GetEaseWithProgress(ringProgress, kEaseOut);
  // With the default scales, an eased value of 0.75 gives 0.35 + 1.15 * 0.75 = 1.2125. The fade
  // below uses the plain progress, not the eased one.
  const float ringScale = ringStartScale + (ringEndScale - ringStartScale) * ringEase;
  for (size_t i = 0; i < sprites.size(); ++i) {
    engine::SpriteRenderer* ring = sprites[i].Get();
    if (!ring) continue;
    ring->transform().SetLocalScale({ringScale, ringScale, 1.0f});
    SetAlpha(*ring, spriteAlpha_[i] * (1.0f - ringProgress));
  }
  for (size_t i = 0; i < flashes.size(); ++i)
    if (engine::SpriteRenderer* flash = flashes[i].Get()) SetAlpha(*flash, flashAlpha_[i] * (1.0f - ringProgress));

  const float flight = particleDuration > 0.0f ? engine::Clamp01(t / particleDuration) : 1.0f;
  const float flightEase = InLevel::GetEase::GetEaseWithProgress(flight, kEaseOut);
  auto fly = [&](std::vector<engine::Ref<engine::SpriteRenderer>>& list, const std::vector<float>& alphas,
                 float distance, float phase) {
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      engine::SpriteRenderer* spark = list[i].Get();
      if (!spark) continue;
      // Four particles stand 90 degrees apart. Dividing by the list's size keeps the spacing even,
      // and an empty entry leaves its gap.
      const float angle =
          turn_ + phase + 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
      const float reach = distance * flightEase;
      spark->transform().SetLocalPosition({std::cos(angle) * reach, std::sin(angle) * reach, 0.0f});
      // Ends at 0.4 of the particle scale, by which time the alpha has reached 0.
      const float size = particleScale * (1.0f - 0.6f * flight);
      spark->transform().SetLocalScale({size, size, 1.0f});
      SetAlpha(*spark, alphas[i] * (1.0f - flight));
    }
  };
  fly(particle, particleAlpha_, particleDistance, 0.0f);
  fly(maxPerfectParticle, maxPerfectAlpha_, particleDistance * 0.5f, std::numbers::pi_v<float> / 8);

  // Both times must run out: by default the rings are done at 0.4 seconds but the particles fly
  // until 0.5.
  if (ringProgress >= 1.0f && flight >= 1.0f) {
    // Played out: nothing more to draw until the next play.
    playing_ = false;
    for (auto* list : {&sprites, &particle, &maxPerfectParticle, &flashes})
      for (const auto& sprite : *list)
        if (sprite) sprite->SetEnabled(false);
  }
}

}  // namespace qylvane
