/*
 * Looks up the current scene manager afresh for each call and passes the call on, so a helper
 * keeps working when the manager is replaced.
 */
#include "ui/behaviours/scene_manager_helper.h"

#include "core/app/game_manager.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "ui/events/event_trigger.h"

namespace qylvane::behaviours {

namespace {

// Gives null, after a warning that names the call, when there is no manager; the forwarders test
// the result before using it.
SceneManager* Manager(std::string_view call) {
  SceneManager* manager = GameManager::CurrentSceneManager();
  if (!manager) engine::Log::Warning("SceneManagerHelper." + std::string(call) + ": there is no scene manager");
  return manager;
}

}  // namespace

void SceneManagerHelper::DontDestroyBeforeCutIn(engine::GameObject& object) {
  if (SceneManager* m = Manager("DontDestroyBeforeCutIn")) m->DontDestroyBeforeCutIn(object);
}

void SceneManagerHelper::DontDestroyOnLoadScene(engine::GameObject& object) {
  if (SceneManager* m = Manager("DontDestroyOnLoadScene")) m->DontDestroyOnLoadScene(object);
}

void SceneManagerHelper::ClearDontDestroyOnLoadObject() {
  if (SceneManager* m = Manager("ClearDontDestroyOnLoadObject")) m->ClearDontDestroyOnLoadObject();
}

// The text goes to the manager unparsed.
void SceneManagerHelper::StartNextScene(std::string_view nextSceneInfo) {
  if (SceneManager* m = Manager("StartNextScene")) m->StartNextScene(nextSceneInfo);
}

void SceneManagerHelper::StartNextScene(std::string nextScene, double transTime) {
  if (SceneManager* m = Manager("StartNextScene")) m->StartNextScene(std::move(nextScene), transTime);
}

void SceneManagerHelper::PreparedNextScene(std::string nextScene) {
  if (SceneManager* m = Manager("PreparedNextScene")) m->PreparedNextScene(std::move(nextScene));
}

void SceneManagerHelper::SetLoadOverEvent(EventTrigger& trigger) {
  // The trigger may be destroyed before loading ends, so the callback holds a `Ref` and tests it
  // when it runs; a trigger that is gone is skipped.
  if (SceneManager* m = Manager("SetLoadOverEvent"))
    m->SetLoadOverEvent([target = engine::Ref<EventTrigger>(trigger)] {
      if (target) target->StartEvents();
    });
}

// The callable is passed on as given, without such a test: whatever it captures must still be
// valid when it runs.
void SceneManagerHelper::SetLoadOverEngineEvent(std::function<void()> event) {
  if (SceneManager* m = Manager("SetLoadOverEngineEvent")) m->SetLoadOverEngineEvent(std::move(event));
}

void SceneManagerHelper::StartNextScenePrepared(double transTime) {
  if (SceneManager* m = Manager("StartNextScenePrepared")) m->StartNextScenePrepared(transTime);
}

}  // namespace qylvane::behaviours
