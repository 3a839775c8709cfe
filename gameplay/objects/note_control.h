// Shows the level's notes as they come near (each borrows its renderers once its segment is shown and
// it is within the window ahead) and places the notes that ride on crossing segments. The builder fills
// both lists.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/level/level_update_order.h"

namespace qylvane {

class CanvasControl;
class LevelInformation;
class LineInformation;
class NoteInformation;

class NoteControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kNotes;

  engine::Ref<LevelInformation> levelInformation;
  // Notes on crossing segments, placed every frame.
  std::vector<engine::Ref<NoteInformation>> notes;
  // Every placed note, in build order.
  std::vector<engine::Ref<NoteInformation>> allNotes;
  engine::Ref<CanvasControl> _canvasControl;
  float _speed = 0.0f;

 protected:
  void Update() override;

 private:
  // Hands every note to its segment once: by floor position, holds apart, moving notes apart.
  void Prepare();
  void ShowNotes(LineInformation& segment);
  void PlaceMovingNotes(LineInformation& segment);

  bool prepared_ = false;
};

}  // namespace qylvane
