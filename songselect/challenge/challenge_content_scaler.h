// Shrinks a block of the challenge screen on screens wider than 9:16, so that it keeps its place
// between the bars: by f = (height / width) × (1080 / 1920) when f < 1, the object's scale at its
// start and the target of its tween alike.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

class ChallengeContentScaler : public engine::Behaviour {
 public:
  // Scene data: the scale tween that brings the block in, or none.
  engine::Ref<TweenInfo> tweenInfo;

  // The factor for a screen; 1 when the screen is 9:16 or taller.
  static float Factor(float width, float height);

 protected:
  void Start() override;
};

}  // namespace qylvane
