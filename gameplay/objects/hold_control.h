// Stretches hold bodies from the head to the hold's end marker, pins started holds to their judge ring,
// and ends them (event 1 when a hold runs out, event 0 when it is missed or let go early). The builder
// fills the holds not yet started.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/level/level_update_order.h"

namespace qylvane {

class LevelInformation;
class NoteInformation;

class HoldControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kHolds;

  engine::Ref<LevelInformation> levelInformation;
  // Holds not yet started, in build order.
  std::vector<engine::Ref<NoteInformation>> holdNotes;
  std::vector<engine::Ref<NoteInformation>> runningHoldNotes;
  float _nowTime = 0.0f;
  float _speed = 0.0f;
  float _holdLineLength = 0.0f;

  // Told by the note control when a waiting hold borrows its renderers: only shown holds are looked at
  // each frame.
  void HoldShown(NoteInformation& hold);

 protected:
  void Update() override;

 private:
  // Sets the body's length from the head to the end marker when it changed.
  void Stretch(NoteInformation& hold);
  void LeaveWaiting(NoteInformation& hold);

  // The shown holds among holdNotes, in the order they were shown.
  std::vector<engine::Ref<NoteInformation>> shown_;
};

}  // namespace qylvane
