#include "ui/behaviours/canvas_camera_setter.h"

#include "core/app/game_manager.h"

namespace qylvane::behaviours {

void CanvasCameraSetter::Awake() {
  GameManager* root = GameManager::Instance();
  // Without an app root there is no main camera to bind (a scene opened on its own).
  if (canvas && root) canvas->worldCamera = root->mainCamera;
}

}  // namespace qylvane::behaviours
