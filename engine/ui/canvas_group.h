// Alpha, interactability and raycast blocking for a whole subtree of UI elements. Groups combine down
// the tree (alphas multiply, the flags must all be true) up to a group that ignores its parents.
#pragma once

#include "engine/core/behaviour.h"

namespace engine {

class GameObject;

struct CanvasGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  // Clamped to 0..1.
  void SetAlpha(float alpha);
  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

  // What the enabled groups on the object and its ancestors make of it; the groups above one that
  // ignores its parents do not count.
  static CanvasGroupState Effective(const GameObject& object);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
