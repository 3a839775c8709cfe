/*
 * Edits the scene tree: parents, sibling order, active flags and the component list. Tree links
 * and components are stored on the objects themselves, while changes that affect lifecycle or
 * scene roots go through the current World. The transform sits in the first component slot, so
 * attaching appends behind it and replacing swaps that slot.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

GameObject& GameObject::Create(std::string name, GameObject* parent, bool active) {
  return World::Current().Create(std::move(name), parent, active);
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

int GameObject::sceneHandle() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

void GameObject::ReserveChildren(size_t count) {
  children_.reserve(count);
  // A child whose world placement is worked out is listed here as clean.
  transform().cleanChildren_.reserve(count);
}

bool GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (IsDestroyed() || (parent && parent->IsDestroyed())) return false;
  // The walk starts at the new parent itself, so parenting an object to itself is refused along
  // with any of its descendants.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return false;
  Transform& t = transform();
  // World values are read before the move, since afterwards they would be worked out through the
  // new parent.
  Vector3 position = t.position();
  float rotation = t.rotationZ();
  Vector3 scale = t.lossyScale();
  World::Current().Reparent(*this, parent);
  t.MarkDirtyForced();
  if (worldPositionStays) {
    Vector3 parentScale = parent ? parent->transform().lossyScale() : Vector3{1, 1, 1};
    // A zero parent scale cannot be undone; that axis keeps its local scale.
    Vector3 local = t.localScale();
    // World scale 6 under a parent of scale 2 gives local scale 3.
    if (parentScale.x != 0) local.x = scale.x / parentScale.x;
    if (parentScale.y != 0) local.y = scale.y / parentScale.y;
    if (parentScale.z != 0) local.z = scale.z / parentScale.z;
    t.SetLocalScale(local);
    t.SetRotationZ(rotation);
    t.SetPosition(position);
  }
  return true;
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : World::Current().roots();
  auto it = std::find(list.begin(), list.end(), this);
  // The result is -1 when the list does not hold this object.
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order carries no meaning
  auto& list = parent_->children_;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  // Removing first makes the index count among the other siblings: in A, B, C, moving A to 1 gives
  // B, A, C. An index past the end places it last.
  list.erase(it);
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void GameObject::SetActive(bool active) {
  if (IsDestroyed() || activeSelf_ == active) return;
  activeSelf_ = active;
  World::Current().RefreshHierarchy(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  Component& raw = *component;
  raw.gameObject_ = this;
  // The back pointer and the list entry are both set before the world is told, so callbacks run
  // from there can already reach the object and find this component.
  components_.push_back(std::move(component));
  World::Current().Attached(*this, raw);
  return raw;
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> transform) {
  World& world = World::Current();
  std::unique_ptr<Component> old = std::move(components_.front());
  transform->gameObject_ = this;
  components_.front() = std::move(transform);
  world.Insert(*components_.front());
  // The new transform is already in the first slot, so code reached from here gets it through
  // transform(). The old one stays owned by the local until it is handed to freedComponents_.
  world.DestroyNow(*old);
  world.freedComponents_.push_back(std::move(old));
  world.SyncComponent(*components_.front());
  // The children's cached world maps were made through the old transform.
  static_cast<Transform&>(*components_.front()).MarkDirtyForced();
}

}  // namespace engine
