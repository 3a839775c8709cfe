// What a screen does when the chart it was about to play cannot be loaded: the network-error popup
// (code 0), then back to the first scene. The play's cut-in goes on the next frame, hosted by the app
// root, because the restart destroys the screen that made it.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace qylvane {

void ShowLoadFailureThenFirstScene(engine::Ref<engine::GameObject> cutIn);

}  // namespace qylvane
