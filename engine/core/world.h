// The object world of the current runtime: owns every GameObject, drives the lifecycle callbacks and
// the per-frame Start/Update/LateUpdate passes, and frees destroyed objects at the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

class RoutineScheduler;

class World {
 public:
  static World& Current();
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  GameObject& Create(std::string name, GameObject* parent = nullptr, bool active = true);

  // Marks at once (refs read null, the object leaves its parent), runs OnDisable then OnDestroy over
  // the subtree, frees at the end of the frame. With a delay (scaled game time, seconds) all of that
  // happens at the end of the first frame the delay has passed.
  void Destroy(GameObject& object, double delay = 0);
  void Destroy(Component& component, double delay = 0);

  const std::vector<GameObject*>& roots() const { return roots_; }
  std::vector<GameObject*> RootsOfScene(int sceneHandle) const;
  // The scene that new root objects join; the scene manager points it at the active scene.
  int sceneForNewObjects() const { return sceneForNewObjects_; }
  void SetSceneForNewObjects(int sceneHandle) { sceneForNewObjects_ = sceneHandle; }
  // Moves a root and its subtree to another scene (the scene manager's kept objects use this).
  void MoveToScene(GameObject& root, int sceneHandle);

  // Delivered to every component that is active and enabled.
  void SendApplicationFocus(bool hasFocus);
  void SendApplicationPause(bool paused);

  RoutineScheduler& routines() { return *routines_; }
  size_t objectCount() const { return objects_.size(); }
  // The components the Update (LateUpdate) pass walks: those whose type has one, live or not, by
  // execution order then creation.
  const std::vector<Component*>& updatePass() const { return updaters_; }
  const std::vector<Component*>& lateUpdatePass() const { return lateUpdaters_; }

  // Holds back Awake/OnEnable of everything made while it lives, so that a template or a scene is
  // complete before the first of its components wakes.
  class ActivationBatch {
   public:
    explicit ActivationBatch(World& world);
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;

   private:
    World& world_;
  };

  // Frame steps, called by the frame loop in this order.
  void StartPending();
  void Update();
  void LateUpdate();
  void DestroyDue();
  void FreeDestroyed();

  // Destroys every object (with callbacks) and frees them; the runtime does this when it ends.
  void DestroyAll();

 private:
  friend class GameObject;
  friend class Component;

  struct DelayedDestroy {
    Ref<Object> target;
    bool isObject;
    double dueTime;
  };

  void Attached(GameObject& object, Component& component);
  void Sync(GameObject& object);
  void SyncComponent(Component& component);
  void RefreshHierarchy(GameObject& object);
  void Detach(GameObject& object);
  void Reparent(GameObject& object, GameObject* parent);
  void Insert(Component& component);
  void StopRoutines(Component& component);
  template <class F>
  void Invoke(Component& component, const char* what, F&& call);
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  // Runs one Update or LateUpdate pass over `list`.
  template <class F>
  void RunPass(const std::vector<Component*>& list, const char* what, F&& call);

  std::vector<Component*> components_;  // by (execution order, creation)
  // The components of components_ whose type has an Update (a LateUpdate), in the same order, so a
  // frame's passes cost what the components that have them do, not every component of the world.
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  // The pass's copy of its list, kept between frames so that a pass allocates nothing.
  std::vector<Component*> passBuffer_;
  // Sync's stacks of the components and children it walks.
  std::vector<Component*> syncComponents_;
  std::vector<GameObject*> syncChildren_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startBatch_;  // StartPending's buffer
  std::vector<Ref<GameObject>> pendingSync_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<std::unique_ptr<Component>> freedComponents_;
  std::unique_ptr<RoutineScheduler> routines_;
  uint64_t nextSequence_ = 1;
  int batchDepth_ = 0;
  int sceneForNewObjects_ = 0;
  bool anyDestroyed_ = false;
};

// Shorthands for the current world; null pointers are ignored.
void Destroy(GameObject* object, double delay = 0);
void Destroy(Component* component, double delay = 0);

}  // namespace engine
