/*
 * Routes the level's calls to whichever mode controller registered last. Registering first hands
 * the controller's object over to be kept across scene loads, then overwrites the five delegates
 * and records the owner; unregistering clears them for that owner alone. The instance is found
 * through a slot held by the current runtime and filled on Awake.
 */
#include "gameplay/modes/in_level_control.h"

#include "core/app/game_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_loader.h"
#include "gameplay/modes/in_level_controller.h"
#include "ui/kit/bound.h"

namespace qylvane {

namespace {
struct InLevelControlInstance {
  engine::Ref<InLevelControl> instance;
};
}  // namespace

InLevelControl* InLevelControl::Instance() {
  return engine::Runtime::Current().Get<InLevelControlInstance>().instance.Get();
}

void InLevelControl::Awake() { engine::Runtime::Current().Get<InLevelControlInstance>().instance = this; }

void InLevelControl::Register(InLevelController& controller) {
  if (keepAcrossScenes) {
    keepAcrossScenes(controller.gameObject());
  } else if (SceneManager* scenes = GameManager::CurrentSceneManager()) {
    scenes->DontDestroyOnLoadScene(controller.gameObject());
  } else {
    engine::DontDestroyOnLoad(controller.gameObject());
  }
  // Each delegate does nothing once its controller is gone, whatever else still holds it.
  engine::Ref<InLevelController> ref(&controller);
  // This delegate and ControllerOver must return a value, so they test the Ref themselves: with
  // the controller gone, the caller gets default parameters or an empty result.
  LevelStart = [ref](LevelInformation* levelInformation) {
    return ref ? ref->GetInsideLevelParams(levelInformation) : InsideLevelParams{};
  };
  GetJudge = kit::Bound(controller, &InLevelController::GetJudge);
  LevelOver = kit::Bound(controller, &InLevelController::LevelOver);
  SetUiColor = kit::Bound(controller, &InLevelController::SetUiColor);
  ControllerOver = [ref] { return ref ? ref->ControllerOver() : InsideLevelResult{}; };
  owner_ = &controller;
  controllerSet = true;
}

void InLevelControl::Unregister(const InLevelController& controller) {
  // If A registers and then B, A's later destruction stops here and B's delegates stay bound.
  if (owner_ != &controller) return;
  owner_ = nullptr;
  controllerSet = false;
  Unbind();
}

void InLevelControl::Unbind() {
  LevelStart = nullptr;
  GetJudge = nullptr;
  LevelOver = nullptr;
  SetUiColor = nullptr;
  ControllerOver = nullptr;
}

}  // namespace qylvane
