// A component: the unit of behaviour attached to a GameObject. The world calls its lifecycle callbacks
// in a fixed order: Awake once at first activation; OnEnable/OnDisable on every change of
// active-and-enabled (OnDisable also before destruction); Start once before the first Update;
// Update and LateUpdate every frame while active and enabled; OnDestroy once if it was awoken.
#pragma once

#include <concepts>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  // Takes effect at once (OnEnable/OnDisable run inside the call); a component disabled during its own
  // Update finishes that call.
  void SetEnabled(bool enabled);
  // Enabled on an object that is active in the hierarchy, and OnEnable has run.
  bool isActiveAndEnabled() const { return live_; }

  // Update order: lower first, then creation order. Taken from `static constexpr int kExecutionOrder`
  // in the component's class (0 when it has none).
  int executionOrder() const { return executionOrder_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The base versions do nothing, so an override may call them. A component whose type keeps them is
  // left out of that pass altogether (most components, transforms first, have neither).
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool hasFocus) {}
  virtual void OnApplicationPause(bool paused) {}

 private:
  friend class World;
  friend class GameObject;

  // Whether T overrides Update (LateUpdate), decided from the type when a component is added, never
  // from what a call does. Written in a member of Component so that the base's protected versions can
  // be named through T: the check fails only when T (or a class between) declares its own, and an
  // override that cannot be named from here (a private one) counts as present, costing one call.
  template <class T>
  static constexpr bool OverridesUpdate() {
    return !requires {
      { &T::Update } -> std::same_as<void (Component::*)()>;
    };
  }
  template <class T>
  static constexpr bool OverridesLateUpdate() {
    return !requires {
      { &T::LateUpdate } -> std::same_as<void (Component::*)()>;
    };
  }
  template <class T>
  static constexpr int ExecutionOrderOf() {
    if constexpr (requires { T::kExecutionOrder; })
      return T::kExecutionOrder;
    else
      return 0;
  }
  // The per-type facts the world orders and filters its passes by.
  template <class T>
  void TakeTypeTraits() {
    executionOrder_ = ExecutionOrderOf<T>();
    hasUpdate_ = OverridesUpdate<T>();
    hasLateUpdate_ = OverridesLateUpdate<T>();
  }

  GameObject* gameObject_ = nullptr;
  int executionOrder_ = 0;
  uint64_t sequence_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool detached_ = false;  // destroyed on its own, while its object lives on
  bool hasUpdate_ = false;
  bool hasLateUpdate_ = false;
};

}  // namespace engine
