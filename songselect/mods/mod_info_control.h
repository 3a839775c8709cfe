// A row of badges for the chosen mods, shown wherever it is placed (the level, the results): one badge
// a mod, the border badge of its level, and the score-scale badge ("x0.8") under No Bad; Auto Play
// shows alone. The row hides itself when no mod is on. It reads the mods as it starts.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace qylvane {

class ModInfoControl : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> mirror;
  engine::Ref<engine::GameObject> noFail;
  engine::Ref<engine::GameObject> noBad;
  engine::Ref<engine::GameObject> hideHealthBar;
  engine::Ref<engine::GameObject> autoPlay;
  // Level 1 first.
  std::vector<engine::Ref<engine::GameObject>> borderHealthBars;
  engine::Ref<engine::GameObject> scaleObject;
  engine::Ref<engine::Text> scaleText;

 protected:
  void Start() override;
};

}  // namespace qylvane
