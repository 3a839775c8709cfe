/*
 * Shows the error popup and, on its answer, schedules the cut-in's destruction and returns to the
 * first scene. Without a popup canvas the same steps run at once, so the player is not left on a
 * dead screen.
 */
#include "songselect/level/load_failure.h"

#include <string>

#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "engine/core/world.h"
#include "online/session/account_control.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

void ShowLoadFailureThenFirstScene(engine::Ref<engine::GameObject> cutIn) {
  auto backToFirstScene = [cutIn] {
    auto destroy = [cutIn] {
      // Looked up again when the deferred call runs, since the cut-in may already be gone by then.
      if (engine::GameObject* gone = cutIn.Get()) engine::Destroy(gone);
    };
    if (GameManager* root = GameManager::Instance()) {
      SimpleCoroutine::SimpleYield(*root, destroy);
    } else {
      destroy();
    }
    if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
  };
  WindowCanvasControl* popups = WindowCanvasControl::Instance();
  if (!popups) {
    backToFirstScene();
    return;
  }
  popups->LocalizedPopupWindow(
      "system.error", "system.networkError", [backToFirstScene](int32_t) { backToFirstScene(); }, 0, std::string("0"));
}

}  // namespace qylvane
