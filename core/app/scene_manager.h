// The game's one scene switcher, a component on the app root. A switch loads the next scene in the
// background with its activation held, lets it activate once ready, waits out a minimum transition
// time and the caller's optional condition, then fires the wait-over events that end the transition.
// It also keeps chosen objects alive: until a logout (the kept list) or, for cut-out objects, until
// the next switch away from the scene they were made in has finished its transition.
//
// At most one switch or prepared load exists at a time; a request made meanwhile is dropped. Every
// request reports whether it took effect, so that a caller holding locks for it can give them back
// when it did not. A switch that ends without changing the scene (no name, the active scene, a scene
// the engine does not know) runs the wait-over events registered so far at once: nothing is left to
// wait for, and their releases must not wait for some later switch.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/scene_operation.h"

namespace qylvane {

class SceneManager : public engine::Behaviour {
 public:
  using Predicate = std::function<bool()>;
  // An event trigger's start, an engine event or a plain action: all are run as parameterless calls.
  using Event = std::function<void()>;

  // Starts a switch to `nextScene`. False when a load is already pending (the call is dropped) or the
  // switch ended at once without changing the scene.
  bool StartNextScene(std::string nextScene, double transTime, Predicate waitPredicator = {});
  // The text form for buttons and animation events: "SceneName,seconds". False (logged) when the
  // time is missing or not a number.
  bool StartNextScene(std::string_view nextSceneInfo);
  // Starts the background load of `nextScene` with its activation held; the switch waits for
  // StartNextScenePrepared. False when a load is pending, the name is empty or the active scene's, or
  // the engine refused the load.
  bool PreparedNextScene(std::string nextScene);
  // Starts the switch into the prepared scene, keeping the predicate stored before. False without a
  // prepared load.
  bool StartNextScenePrepared(double transTime);
  bool StartNextScenePrepared(double transTime, Predicate waitPredicator);

  // For the next switch: run when its scene has finished loading.
  void SetLoadOverEvent(Event trigger) { loadOverEvents_.push_back(std::move(trigger)); }
  void SetLoadOverEngineEvent(Event event) { loadOverEngineEvents_.push_back(std::move(event)); }
  // For the next switch: run when its transition ends (triggers, then engine events, then actions).
  void SetWaitOverEvent(Event trigger) { waitOverEvents_.push_back(std::move(trigger)); }
  void SetWaitOverEngineEvent(Event event) { waitOverEngineEvents_.push_back(std::move(event)); }
  void SetWaitOverAction(Event action) { waitOverActions_.push_back(std::move(action)); }

  // Keeps a root object across every switch until ClearDontDestroyOnLoadObject.
  void DontDestroyOnLoadScene(engine::GameObject& object);
  // Keeps a root object until the next switch away from the active scene has ended its transition.
  void DontDestroyBeforeCutIn(engine::GameObject& object);
  // Destroys every kept object that still exists (logout and restart).
  void ClearDontDestroyOnLoadObject();

  // A switch routine is running.
  bool IsSwitching() const { return lock_; }
  // A load (prepared or switching) is pending; requests are dropped meanwhile.
  bool HasPendingLoad() const { return async_ != nullptr; }
  const std::string& nextScene() const { return nextScene_; }

 private:
  bool StartSwitch();
  engine::Routine StartNextSceneEnumerator(std::shared_ptr<engine::SceneOperation> load, std::string oldScene,
                                           double start);
  // Starts the background load of nextScene_ with its activation held; false when the engine refuses.
  bool BeginLoad();
  void RunWaitOver();
  void EndSwitch();

  // Ends the state of the switch it was made for, unless a newer switch has started since.
  class SwitchGuard {
   public:
    explicit SwitchGuard(SceneManager& owner);
    ~SwitchGuard();
    SwitchGuard(const SwitchGuard&) = delete;
    SwitchGuard& operator=(const SwitchGuard&) = delete;

   private:
    SceneManager& owner_;
    uint64_t serial_;
  };

  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> cutOutObjects_;
  std::vector<engine::Ref<engine::GameObject>> keptObjects_;
  bool lock_ = false;
  uint64_t switchSerial_ = 0;
  std::string nextScene_;
  double transTime_ = 0;
  Predicate waitPredicator_;
  std::shared_ptr<engine::SceneOperation> async_;
  std::vector<Event> loadOverEvents_;
  std::vector<Event> waitOverEvents_;
  std::vector<Event> loadOverEngineEvents_;
  std::vector<Event> waitOverEngineEvents_;
  std::vector<Event> waitOverActions_;
};

}  // namespace qylvane
