/*
 * Resolves the app root's services at each call, a value set here winning over GameManager, so
 * nothing is cached when the root appears or goes.
 */
#include "ui/app_root_link.h"

#include "core/app/game_manager.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace qylvane {

AppRootLink& AppRootLink::Current() { return engine::Runtime::Current().Get<AppRootLink>(); }

engine::Behaviour* AppRootLink::host() const {
  // A set host that has since been destroyed reads null here and falls back too.
  if (engine::Behaviour* set = host_.Get()) return set;
  return GameManager::Instance();
}

SceneManager* AppRootLink::sceneManager() const {
  if (SceneManager* set = sceneManager_.Get()) return set;
  GameManager* root = GameManager::Instance();
  return root ? root->sceneManager.Get() : nullptr;
}

double AppRootLink::DeltaTime() const {
  if (deltaTime_) return deltaTime_();
  return GameManager::DeltaTime();
}

}  // namespace qylvane
