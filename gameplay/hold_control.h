// Stretches hold bodies, pins started holds to their judge ring and ends them. The builder fills the
// holds not yet started.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/level_update_order.h"

namespace qylvane {

class LevelInformation;
class NoteInformation;

class HoldControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kHolds;

  engine::Ref<LevelInformation> levelInformation;
  std::vector<engine::Ref<NoteInformation>> holdNotes;
  std::vector<engine::Ref<NoteInformation>> runningHoldNotes;
};

}  // namespace qylvane
