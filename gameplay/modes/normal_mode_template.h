// The template of the normal-mode controller's object: the controller and its head-up display (combo
// text, life bar, seven stars, mod icons, the auto-play banner) on a screen-space canvas shown while
// the level plays. The song selection instantiates it before a play.
#pragma once

namespace qylvane {

class NormalModeTemplate {
 public:
  static constexpr const char* kKey = "NormalMode.Controller";

  // Registers the template with the current runtime; registering again replaces it.
  static void Register();
};

}  // namespace qylvane
