// The song selection's layout on the 1080 x 1920 reference screen, built with the screen kit: the disc
// row and its arrows under the back and settings buttons, the grid of the disc's songs, the song
// information panel (made from its own template, with a close button added) and the locked-song panel
// over a backdrop, the preview player, the after-play presentation on the screen object, and the cut-in on a root of
// its own over everything. Register() adds the template and the scene "LevelSelect" that builds it.
#pragma once

#include "engine/core/game_object.h"

namespace qylvane {

class LevelSelectTemplate {
 public:
  static constexpr const char* kKey = "LevelSelect";
  static constexpr const char* kCutInRoot = "LevelSelect.CutIn";

  static void Register();
  // Builds the screen on `root` and its cut-in on a new root object beside it.
  static void Build(engine::GameObject& root);
};

}  // namespace qylvane
