#include "core/app/game_manager.h"

#include "core/app/app_services.h"
#include "core/app/game_clock.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_loader.h"

namespace qylvane {

GameManager* GameManager::Instance() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  State* state = runtime->Find<State>();
  return state ? state->instance.Get() : nullptr;
}

SceneManager* GameManager::CurrentSceneManager() {
  GameManager* root = Instance();
  return root ? root->sceneManager.Get() : nullptr;
}

float GameManager::DeltaTime() { return GameClock::Current().DeltaTime(); }

void GameManager::Awake() {
  engine::Runtime::Current().Get<State>().instance = this;
  // Kept until a logout or restart destroys the kept objects. Without a scene manager (tests, tools)
  // the engine keeps it for the whole run.
  if (sceneManager)
    sceneManager->DontDestroyOnLoadScene(gameObject());
  else if (!gameObject().parent())
    engine::DontDestroyOnLoad(gameObject());
}

void GameManager::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) return;
  AppServices& services = AppServices::Current();
  if (services.allowShowToast && services.allowShowToast() && services.fetchUserInfo) services.fetchUserInfo();
}

}  // namespace qylvane
