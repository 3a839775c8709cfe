// The collections' tab switcher: the pages are the children of `contents` in child order, the first
// shown at the start. A switch plays the old page's leave slide and the new page's enter slide, tells
// both, moves the tab buttons' look, and refuses another switch for 0.5 s; a switch to the shown tab,
// one while a switch animates and a second one in the same frame (the scene's operation lock) do
// nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "collections/scene/collections_tab.h"
#include "core/audio/addressable_audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

class CollectionsTabControl : public engine::Behaviour {
 public:
  static constexpr double kLerpSeconds = 0.5;

  // Scene data.
  std::vector<engine::Ref<TweenStateControl>> tabNameTween;
  engine::Ref<engine::RectTransform> contents;
  engine::Ref<AddressableAudioSource> changeTabSE;

  void ToTab(int32_t targetTab);
  void OnBack();

  const std::vector<engine::Ref<CollectionsTab>>& tabs() const { return tabs_; }
  int32_t currentTab() const { return currentTab_; }
  bool onLerp() const { return onLerp_; }
  // Accepted switches, each of which played the switch sound.
  int switches() const { return switches_; }

 protected:
  void Start() override;

 private:
  engine::Routine EndLerp();

  std::vector<engine::Ref<CollectionsTab>> tabs_;
  int32_t currentTab_ = 0;
  bool onLerp_ = false;
  int switches_ = 0;
};

}  // namespace qylvane
