/*
 * Owns the game objects and drives their components' callbacks from creation to freeing. Creation,
 * attachment and reparenting end in Sync or SyncComponent, which compare the active and enabled
 * flags with what a component was last told and call Awake, OnEnable or OnDisable. Newly live
 * components queue for StartPending, and the Update passes visit started ones. Destruction has two
 * steps: DestroyNow marks and runs callbacks, FreeDestroyed releases the memory later. Raw
 * pointers in the snapshots taken here rely on that gap, so FreeDestroyed must not run inside a
 * callback.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Scaled time is a sum of rounded deltas: ten of 0.1 give 0.9999999999999999, which this slack
// still counts as reaching a due time of 1.
constexpr double kTimeSlack = 1e-9;

void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (GameObject* child : object.children()) CollectSubtree(*child, out);
}

// Sets an object's flag before descending, because its children's flags are derived from it.
void MarkHierarchy(GameObject& object, bool parentActive, auto& setFlag) {
  setFlag(object, parentActive);
  for (GameObject* child : object.children()) MarkHierarchy(*child, object.activeInHierarchy(), setFlag);
}
}  // namespace

World& World::Current() { return Runtime::Current().Get<World>(); }

World::World() : routines_(std::make_unique<RoutineScheduler>()) {
  Runtime::Current().AtShutdown([this] { DestroyAll(); });
}

World::~World() = default;

template <class F>
void World::Invoke(Component& component, const char* what, F&& call) {
  LoggedCall([&] { return std::string("Exception in ") + what + " of '" + component.gameObject().name() + "'"; },
             std::forward<F>(call));
}

GameObject& World::Create(std::string name, GameObject* parent, bool active) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject& object = *owned;
  objects_.push_back(std::move(owned));
  object.activeSelf_ = active;
  auto transform = std::make_unique<Transform>();
  transform->TakeTypeTraits<Transform>();
  transform->gameObject_ = &object;
  // The Transform has to stay the first component: Destroy(Component&) recognises it by that
  // position and refuses to remove it.
  object.components_.push_back(std::move(transform));
  Insert(*object.components_.front());
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
    parent->ReserveChildren(parent->children_.capacity());  // its list of clean children keeps up
  } else {
    object.scene_ = sceneForNewObjects_;
    roots_.push_back(&object);
  }
  object.activeInHierarchy_ = active && (!parent || parent->activeInHierarchy_);
  // A child made under an object that is being destroyed goes with it.
  if (parent && parent->IsDestroyed()) {
    // Returns without a Sync, so the child never gets Awake; the dead marks leave it to
    // FreeDestroyed.
    object.activeInHierarchy_ = false;
    object.life_->alive = false;
    object.components_.front()->life_->alive = false;
    anyDestroyed_ = true;
    return object;
  }
  Sync(object);
  return object;
}

// Reads the execution order and the two update flags at insertion, so they must be set before and
// the order must not change afterwards, or the binary search meets an unsorted list. upper_bound
// puts a component after those of equal order: with orders 0, 0, 5 a new 0 goes to index 2, which
// keeps creation order among equals.
void World::Insert(Component& component) {
  component.sequence_ = nextSequence_++;
  auto insert = [&](std::vector<Component*>& list) {
    auto at = std::upper_bound(list.begin(), list.end(), component.executionOrder_,
                               [](int order, const Component* c) { return order < c->executionOrder_; });
    list.insert(at, &component);
  };
  insert(components_);
  if (component.hasUpdate_) insert(updaters_);
  if (component.hasLateUpdate_) insert(lateUpdaters_);
}

void World::Attached(GameObject& object, Component& component) {
  Insert(component);
  if (object.IsDestroyed()) {
    component.life_->alive = false;
    anyDestroyed_ = true;
    return;
  }
  SyncComponent(component);
}

void World::SyncComponent(Component& c) {
  if (c.IsDestroyed()) return;
  GameObject& object = *c.gameObject_;
  // Queues the whole object rather than the component; the Sync at the end of the batch covers all
  // its components.
  if (batchDepth_ > 0) {
    pendingSync_.push_back(Ref<GameObject>(object));
    return;
  }
  if (object.activeInHierarchy_ && !c.awoken_) {
    // This flag and live_ below are set before their callback, so a callback that leads back here
    // does not trigger itself again.
    c.awoken_ = true;
    Invoke(c, "Awake", [&] { c.Awake(); });
    if (c.IsDestroyed()) return;
  }
  // Computed after Awake, which may have disabled the component or deactivated its object.
  bool wanted = object.activeInHierarchy_ && c.enabled_;
  if (wanted && !c.live_) {
    c.live_ = true;
    // A component disabled before its Start is queued again here when it is re-enabled;
    // StartPending skips the surplus entries.
    if (!c.started_) pendingStart_.push_back(&c);
    Invoke(c, "OnEnable", [&] { c.OnEnable(); });
  } else if (!wanted && c.live_) {
    c.live_ = false;
    Invoke(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void World::Sync(GameObject& object) {
  if (batchDepth_ > 0) {
    pendingSync_.push_back(Ref<GameObject>(object));
    return;
  }
  // The object's components and children as they are now, pushed on stacks kept between calls (each
  // nested call pushes above and trims back to its own base), as callbacks may change the lists.
  struct Trim {
    std::vector<Component*>& components;
    std::vector<GameObject*>& children;
    size_t componentBase;
    size_t childBase;
    ~Trim() {
      components.resize(componentBase);
      children.resize(childBase);
    }
  } trim{syncComponents_, syncChildren_, syncComponents_.size(), syncChildren_.size()};
  for (auto& c : object.components_) syncComponents_.push_back(c.get());
  const size_t componentEnd = syncComponents_.size();
  // Indexes rather than iterators, as a nested Sync pushes onto the same vector and may reallocate
  // it. The fixed end leaves out what nested calls add.
  for (size_t i = trim.componentBase; i < componentEnd; ++i)
    if (!syncComponents_[i]->detached_) SyncComponent(*syncComponents_[i]);
  // Routines stop when the object is inactive; disabling just the component leaves them running.
  if (!object.activeInHierarchy_)
    for (size_t i = trim.componentBase; i < componentEnd; ++i) StopRoutines(*syncComponents_[i]);
  syncChildren_.insert(syncChildren_.end(), object.children_.begin(), object.children_.end());
  const size_t childEnd = syncChildren_.size();
  for (size_t i = trim.childBase; i < childEnd; ++i) {
    GameObject* child = syncChildren_[i];
    // An earlier callback may have destroyed this child or moved it elsewhere; a move runs its own
    // Sync through Reparent.
    if (!child->IsDestroyed() && child->parent_ == &object) Sync(*child);
  }
}

void World::RefreshHierarchy(GameObject& object) {
  auto setFlag = [](GameObject& o, bool parentActive) {
    o.activeInHierarchy_ = !o.IsDestroyed() && o.activeSelf_ && parentActive;
  };
  // All flags in the subtree are settled before the first callback runs, so callbacks see the
  // final state. Inside a batch the flags still change at once and only the callbacks wait.
  MarkHierarchy(object, !object.parent_ || object.parent_->activeInHierarchy_, setFlag);
  Sync(object);
}

void World::StopRoutines(Component& component) { routines_->StopAll(component); }

void World::Detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), &object), list.end());
  object.parent_ = nullptr;
}

// The new parent must not lie in the object's own subtree, since the recursive walks would then
// never end. The object goes last among its new siblings.
void World::Reparent(GameObject& object, GameObject* parent) {
  // Read before Detach clears parent_; Create gives scene_ to roots only, so a child's own field
  // cannot be relied on.
  int scene = object.sceneHandle();
  Detach(object);
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
    parent->ReserveChildren(parent->children_.capacity());  // its list of clean children keeps up
  } else {
    object.scene_ = scene;  // a child moved to the roots stays in its scene
    roots_.push_back(&object);
  }
  RefreshHierarchy(object);
}

std::vector<GameObject*> World::RootsOfScene(int sceneHandle) const {
  std::vector<GameObject*> found;
  for (GameObject* root : roots_)
    if (root->scene_ == sceneHandle) found.push_back(root);
  return found;
}

void World::MoveToScene(GameObject& root, int sceneHandle) {
  if (!root.parent_) root.scene_ = sceneHandle;
}

void World::Destroy(GameObject& object, double delay) {
  if (object.IsDestroyed()) return;
  if (delay > 0) {
    // The due time is in scaled game time: a delay of 2 requested at time 10 falls due at 12,
    // however long a time scale of 0 lasts in between.
    delayed_.push_back({Ref<Object>(&object), true, Time::Current().time() + delay});
    return;
  }
  DestroyNow(object);
}

void World::Destroy(Component& component, double delay) {
  if (component.IsDestroyed()) return;
  if (&component == component.gameObject_->components_.front().get()) {
    Log::Error("Cannot destroy the Transform of '" + component.gameObject_->name() + "'");
    return;
  }
  if (delay > 0) {
    delayed_.push_back({Ref<Object>(&component), false, Time::Current().time() + delay});
    return;
  }
  DestroyNow(component);
}

void World::DestroyNow(GameObject& object) {
  if (object.IsDestroyed()) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  // Marked first: from here on every ref to the subtree reads null, whatever the callbacks do.
  for (GameObject* o : subtree) {
    o->life_->alive = false;
    o->activeInHierarchy_ = false;
    for (auto& c : o->components_) c->life_->alive = false;
  }
  Detach(object);
  anyDestroyed_ = true;
  // Each pass finishes the whole subtree, parents before children, before the next begins:
  // OnDisable, then stopping routines, then OnDestroy. The component list is copied per object
  // because a callback may attach another component and reallocate it.
  auto each = [&](auto&& f) {
    for (GameObject* o : subtree) {
      std::vector<Component*> components;
      for (auto& c : o->components_) components.push_back(c.get());
      for (Component* c : components) f(*c);
    }
  };
  each([&](Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    Invoke(c, "OnDisable", [&] { c.OnDisable(); });
  });
  each([&](Component& c) { StopRoutines(c); });
  each([&](Component& c) {
    if (c.awoken_) Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
  });
}

void World::DestroyNow(Component& c) {
  if (c.IsDestroyed()) return;
  // Marked dead before the callbacks, so a Destroy from within them returns early. detached_ tells
  // FreeDestroyed to take the component out of an owner that lives on.
  c.life_->alive = false;
  c.detached_ = true;
  anyDestroyed_ = true;
  if (c.live_) {
    c.live_ = false;
    Invoke(c, "OnDisable", [&] { c.OnDisable(); });
  }
  StopRoutines(c);
  if (c.awoken_) Invoke(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void World::SendApplicationFocus(bool hasFocus) {
  // Copied because a callback may create components and so change components_; ones destroyed on
  // the way are no longer live and are skipped.
  auto snapshot = components_;
  for (Component* c : snapshot)
    if (c->live_) Invoke(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
}

void World::SendApplicationPause(bool paused) {
  auto snapshot = components_;
  for (Component* c : snapshot)
    if (c->live_) Invoke(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

World::ActivationBatch::ActivationBatch(World& world) : world_(world) { ++world_.batchDepth_; }

World::ActivationBatch::~ActivationBatch() {
  // Only the outermost batch flushes the queue.
  if (--world_.batchDepth_ > 0) return;
  // Moved out first, since callbacks may open batches that queue again. An object queued several
  // times is harmless: once it is in step, a further Sync finds nothing to change.
  auto pending = std::move(world_.pendingSync_);
  world_.pendingSync_.clear();
  for (auto& object : pending)
    if (object) world_.Sync(*object);
}

void World::StartPending() {
  // The batch and the pending list trade storage, and both keep their capacity between frames.
  std::vector<Component*> batch;
  batch.swap(startBatch_);
  // Loops until the queue is empty, so components that go live during a Start are started in this
  // same call, after the current batch.
  while (!pendingStart_.empty()) {
    batch.clear();
    batch.swap(pendingStart_);
    if (batch.size() > 1) {
      // Sequences are unique, so a plain sort gives the stable order without a stable sort's buffer.
      std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
        return a->executionOrder_ != b->executionOrder_ ? a->executionOrder_ < b->executionOrder_
                                                        : a->sequence_ < b->sequence_;
      });
    }
    for (Component* c : batch) {
      if (!c->live_ || c->started_) continue;
      c->started_ = true;
      Invoke(*c, "Start", [&] { c->Start(); });
    }
  }
  batch.clear();
  if (batch.capacity() > startBatch_.capacity()) startBatch_.swap(batch);
}

template <class F>
void World::RunPass(const std::vector<Component*>& list, const char* what, F&& call) {
  // Components made during the pass have their first call next frame. A pass run from inside a pass
  // finds the buffer taken and makes its own.
  std::vector<Component*> snapshot;
  snapshot.swap(passBuffer_);
  snapshot.assign(list.begin(), list.end());
  for (Component* c : snapshot) {
    // Checked at the moment of the call, so a component disabled or destroyed earlier in the pass
    // is skipped.
    if (!c->live_ || !c->started_) continue;
    Invoke(*c, what, [&] { call(*c); });
  }
  snapshot.clear();
  // Hands the storage back, keeping the larger buffer if a nested pass has already returned one.
  if (snapshot.capacity() > passBuffer_.capacity()) passBuffer_.swap(snapshot);
}

void World::Update() {
  RunPass(updaters_, "Update", [](Component& c) { c.Update(); });
}

void World::LateUpdate() {
  RunPass(lateUpdaters_, "LateUpdate", [](Component& c) { c.LateUpdate(); });
}

void World::DestroyDue() {
  if (delayed_.empty()) return;
  double now = Time::Current().time();
  // Taken out of the member because callbacks may request further delayed destruction. Entries not
  // yet due are put back, and those whose target is already gone are dropped.
  auto entries = std::move(delayed_);
  delayed_.clear();
  for (auto& e : entries) {
    Object* target = e.target.Get();
    if (!target) continue;
    if (now < e.dueTime - kTimeSlack) {
      delayed_.push_back(std::move(e));
      continue;
    }
    if (e.isObject)
      DestroyNow(*static_cast<GameObject*>(target));
    else
      DestroyNow(*static_cast<Component*>(target));
  }
}

void World::FreeDestroyed() {
  if (!anyDestroyed_) return;
  // Cleared before anything is freed, so a destruction triggered by a destructor sets it again for
  // the next call.
  anyDestroyed_ = false;
  auto dead = [](const Component* c) { return c->IsDestroyed(); };
  // The lists are purged while the components still exist, as the test reads each component.
  std::erase_if(components_, dead);
  std::erase_if(updaters_, dead);
  std::erase_if(lateUpdaters_, dead);
  std::erase_if(pendingStart_, dead);
  for (auto& o : objects_)
    if (!o->IsDestroyed()) std::erase_if(o->components_, [](auto& c) { return c->detached_; });
  // Partitioning keeps the living in order and gathers the dead intact at the end. They move to a
  // separate vector so that their destructors run only after objects_ is consistent again.
  auto firstDead = std::stable_partition(objects_.begin(), objects_.end(), [](auto& o) { return !o->IsDestroyed(); });
  std::vector<std::unique_ptr<GameObject>> freed(std::make_move_iterator(firstDead),
                                                 std::make_move_iterator(objects_.end()));
  objects_.erase(firstDead, objects_.end());
  freedComponents_.clear();
  freed.clear();
}

void World::DestroyAll() {
  // OnDestroy may make objects; a few rounds catch those.
  for (int round = 0; round < 8 && !roots_.empty(); ++round) {
    // A copy, because DestroyNow removes each root from roots_.
    auto roots = roots_;
    for (GameObject* root : roots) DestroyNow(*root);
  }
  delayed_.clear();
  pendingSync_.clear();
  // Forces the sweep even if no destruction has been flagged since the last one.
  anyDestroyed_ = true;
  FreeDestroyed();
}

void Destroy(GameObject* object, double delay) {
  if (object) World::Current().Destroy(*object, delay);
}

void Destroy(Component* component, double delay) {
  if (component) World::Current().Destroy(*component, delay);
}

}  // namespace engine
