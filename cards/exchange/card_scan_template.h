// The card scan screen built with the kit: the name field and the button at the top, the countdown under
// them, and the list of heard names below; registered as a template and as its scene.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class CardScanTemplate {
 public:
  static constexpr const char* kKey = "cardScan.screen";
  static void Build(engine::GameObject& root);
  static void Register();
};

}  // namespace qylvane
