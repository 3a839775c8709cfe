// Scene-bound forwarders to the app root's scene manager, for buttons, animation events and event
// lists of scenes that cannot hold the app root themselves. Without a scene manager each call is
// logged and skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"

namespace qylvane {
class EventTrigger;
}

namespace qylvane::behaviours {

class SceneManagerHelper : public engine::Behaviour {
 public:
  void DontDestroyBeforeCutIn(engine::GameObject& object);
  void DontDestroyOnLoadScene(engine::GameObject& object);
  void ClearDontDestroyOnLoadObject();
  // "SceneName,seconds", the seconds read in the invariant form.
  void StartNextScene(std::string_view nextSceneInfo);
  void StartNextScene(std::string nextScene, double transTime);
  void PreparedNextScene(std::string nextScene);
  void SetLoadOverEvent(EventTrigger& trigger);
  void SetLoadOverEngineEvent(std::function<void()> event);
  void StartNextScenePrepared(double transTime);
};

}  // namespace qylvane::behaviours
