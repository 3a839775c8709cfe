// A card view whose layout has a moving shadow: a shadow clip scrubbed (never played) by the phone's
// turning while the special effect is on, eased back to the middle (0.5) while it is off.
//   on:  the wanted position follows GyroService::Delta, pulled back to 0.5 at 2 per second (raw
//        frame delta); the shown one follows it at 8 per second and snaps once within 0.01.
//   off: the shown position eases to 0.5 at 10 per second of the game clock.
#pragma once

#include "cards/card/qylcard_control.h"
#include "engine/core/ref.h"
#include "engine/render/animation.h"
#include "engine/render/animation_state.h"

namespace qylvane {

class DSQylcardControl : public QylcardControl {
 public:
  // Set in the template: holds the shadow clip(s); the last state is the one scrubbed.
  engine::Ref<engine::Animation> shadowAnimation;

  bool EnableGyro = false;
  float ShadowPosition() const { return shadowPosition_; }
  float preferredProgress() const { return preferredProgress_; }

  // Clamps to [0, 1] and scrubs the shadow there; `force` also makes it the wanted position.
  void SetShadow(float progress, bool force);

  void EnableSpecialEffect() override;
  void DisableSpecialEffect() override;
  void SyncSpecialEffect(QylcardControl* other) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::AnimationState* shadowAnimationState_ = nullptr;
  float shadowPosition_ = 0.5f;
  float preferredProgress_ = 0.5f;
};

}  // namespace qylvane
