// The first scene "BeforeGame" on the 1080 x 1920 reference screen, built with the screen kit: the
// game's name over the field colour and a status line while the gate runs; the gate (GetServerConfig)
// on the root and the disabled BeforeGameControl beside it. Register() adds the scene.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class BeforeGameTemplate {
 public:
  static void Register();
  static void Build(engine::GameObject& root);
};

}  // namespace qylvane
