// The base of a collections tab page: its id, what it does when it comes to the front or goes to the
// back and when the scene is left, its visibility, its empty hint ("collections." + id + ".emptyHint")
// and its four slide animations. A page in front takes touches; a page behind does not, so a hidden
// page never swallows a tap meant for the one shown.
#pragma once

#include <array>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class CollectionsTab : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> emptyHint;
  engine::Ref<engine::Text> emptyHintText;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  // Indexed as TabSwitchRules::LerpIndex gives.
  std::array<engine::Ref<TweenOneShootControl>, 4> lerpAnims;

  virtual std::string TabId() const = 0;
  virtual void OnTabChanged(bool toFront) {}
  virtual void OnBack() {}
  virtual void SetVisible(bool visible);

  void SetEmptyHintStatus(bool enabled);
  void PlayLerpAnim(bool isEnter, bool goLeft);
  bool inFront() const { return inFront_; }

 protected:
  void SetTouchable(bool inFront);

 private:
  bool inFront_ = false;
};

}  // namespace qylvane
