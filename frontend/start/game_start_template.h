// The start scene "GameStart" on the 1080 x 1920 reference screen, built with the screen kit: the
// game's name, the status bar at the bottom (status, fill, percent, the download prompt's buttons), the
// start and sign-in buttons, the account button top right with its settings panel (account line, the
// SDK's extra area, logout) and the particle tunnel behind. Register() adds the scene.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class GameStartTemplate {
 public:
  static constexpr const char* kParticlesRoot = "GameStart.Particles";
  static constexpr const char* kCameraRoot = "GameStart.Camera";

  static void Register();
  static void Build(engine::GameObject& root);
};

}  // namespace qylvane
