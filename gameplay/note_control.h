// Shows the level's notes as they come near and places the notes that ride on crossing segments.
// The builder fills both lists.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/level_update_order.h"

namespace qylvane {

class LevelInformation;
class NoteInformation;

class NoteControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kNotes;

  engine::Ref<LevelInformation> levelInformation;
  // Notes on crossing segments, placed every frame.
  std::vector<engine::Ref<NoteInformation>> notes;
  // Every placed note, in build order.
  std::vector<engine::Ref<NoteInformation>> allNotes;
};

}  // namespace qylvane
