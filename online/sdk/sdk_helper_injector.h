// Fills the SDK facade's six hooks with the game's services once, at start-up: made on its own object
// after the first scene has loaded, it installs the hooks as it wakes and removes its object one frame
// after it starts. The hooks stay for the rest of the process.
//
// What the hooks do: game-server commands through the request layer (a failure calls the SDK's error
// action with no details); the internal-error exit releases every touch and back lock, then shows the
// internal-error popup, whose confirmation quits; the user name from the session; one- and two-button
// popups with the SDK's texts as they stand (the two-button answer is true for any non-zero result);
// and the session's return to the first scene.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane {

class SDKHelperInjector : public engine::Behaviour {
 public:
  static constexpr const char* kObjectName = "SDKHelperInjector";

  // The start-up hook: a new object named kObjectName with one injector.
  static SDKHelperInjector& CreateInstance();

  // Writes the six hooks into the facade (the injector does this as it wakes).
  static void InstallHooks();

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine RemoveNextFrame();
};

}  // namespace qylvane
