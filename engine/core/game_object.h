// A GameObject: a named node of the scene tree with ordered children, its own active flag, a
// Transform and ordered components. Objects are owned by the World; hold them across frames with Ref.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  // Made in the current world; a root joins the scene that new objects join (the active scene).
  // Awake/OnEnable of its components run as they are added when it is active in the hierarchy.
  static GameObject& Create(std::string name = "GameObject", GameObject* parent = nullptr, bool active = true);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject& root();
  // Moves this object to the end of `parent`'s children (or to the roots when null). Refused (false)
  // when either is destroyed or when `parent` lies inside this object's subtree. The local placement is
  // kept unless worldPositionStays, which keeps the world position, rotation and scale instead.
  bool SetParent(GameObject* parent, bool worldPositionStays = false);
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  // Makes room for `count` children, so that an object filled in play (a note that borrows its
  // renderers from a pool) allocates when it is built instead of when it first shows. The room covers
  // the transform's list of clean children too, which therefore never grows in play.
  void ReserveChildren(size_t count);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *static_cast<Transform*>(components_.front().get()); }
  // Replaces the Transform with a subclass (for example a rect transform under a canvas).
  template <class T>
  T& SetTransform();

  template <class T, class... Args>
  T& AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its subtree depth first; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  // This object first, then its ancestors; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // The scene this object belongs to (its root's).
  int sceneHandle() const;

 private:
  friend class World;
  explicit GameObject(std::string name);
  Component& Attach(std::unique_ptr<Component> component);
  void ReplaceTransform(std::unique_ptr<Transform> transform);

  std::string name_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  int scene_ = 0;  // meaningful on roots only
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& raw = *component;
  raw.template TakeTypeTraits<T>();
  Attach(std::move(component));
  return raw;
}

template <class T>
T& GameObject::SetTransform() {
  static_assert(std::is_base_of_v<Transform, T>, "SetTransform needs a Transform type");
  auto transform = std::make_unique<T>();
  T& raw = *transform;
  raw.template TakeTypeTraits<T>();
  ReplaceTransform(std::move(transform));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_)
    if (!c->detached_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (auto& c : components_)
    if (!c->detached_)
      if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
