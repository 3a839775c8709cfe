// Gives the level's colour themes their look: the normal theme when the level is built, and the
// transitions into and out of the chart's stretches of challenge time.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/level_update_order.h"

namespace qylvane {

class LevelInformation;

class ChallengeTimeControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kChallengeTime;

  engine::Ref<LevelInformation> levelInformation;
  int nowChallengeTimeIndex = 0;

  // Applies theme 0 of the level's chart; called by the builder.
  void InstantiateNormalTheme();
};

}  // namespace qylvane
