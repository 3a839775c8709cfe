// Decides once per frame, on the level's synchronised time, which notes are hit, held, caught or
// missed. The builder fills the notes in judge order; the level clock waits for the lists to empty.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/level_update_order.h"

namespace qylvane {

class LevelInformation;
class NoteInformation;

class NoteJudgeControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kJudge;

  engine::Ref<LevelInformation> levelInformation;
  // Not yet admitted, in judge order.
  std::vector<engine::Ref<NoteInformation>> notes;
  std::vector<engine::Ref<NoteInformation>> tapNotesWaitingForJudge;
  std::vector<engine::Ref<NoteInformation>> dragNotesWaitingForJudge;
  // Holds whose tracking runs.
  int holdOnJudgeCount = 0;

  // Nothing left to judge: every list empty and no hold held.
  bool NothingLeftToJudge() const {
    return notes.empty() && tapNotesWaitingForJudge.empty() && dragNotesWaitingForJudge.empty() &&
           holdOnJudgeCount == 0;
  }
};

}  // namespace qylvane
