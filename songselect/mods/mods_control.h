// The mods panel of the song selection: the six mod buttons (Mirror, No Fail, No Bad, Border Health
// Bar, Hide Health Bar, Auto Play), loaded from and stored to the user's stored values into the chosen
// mods that the level reads (ChosenMods). Collapsed it shows only the active mods side by side;
// a tap expands it for nine seconds. It is shown once the player owns any mod, or the panel's own
// product, which may also be bought elsewhere while the panel lives.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/audio/addressable_audio_source.h"
#include "core/save/chosen_mods.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "songselect/mods/mod_button_control.h"
#include "songselect/mods/mod_panel_rules.h"
#include "songselect/mods/mod_table.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class ModsControl : public engine::Behaviour {
 public:
  // The chosen mods (kept for the process in ChosenMods).
  static bool Mirror() { return ChosenMods::Mirror(); }
  static bool NoFail() { return ChosenMods::NoFail(); }
  static bool NoBad() { return ChosenMods::NoBad(); }
  static bool HideHealthBar() { return ChosenMods::HideHealthBar(); }
  static bool AutoPlay() { return ChosenMods::AutoPlay(); }
  static int32_t BorderHealthBar() { return ChosenMods::BorderHealthBar(); }

  // The live panel; null without one.
  static ModsControl* Instance();

  // Scene references, set by the template.
  engine::Ref<engine::GameObject> modTitle;
  engine::Ref<engine::Image> panelImage;
  engine::Ref<TweenOneShootControl> expandAnim;
  engine::Ref<TweenOneShootControl> collapseAnim;
  engine::Ref<TweenInfo> collapseSizeAnim;
  engine::Ref<TweenInfo> panelCollapseFade;
  engine::Ref<ModButtonControl> mirrorModButton;
  engine::Ref<ModButtonControl> noFailModButton;
  engine::Ref<ModButtonControl> noBadModButton;
  engine::Ref<ModButtonControl> borderModButton;
  engine::Ref<ModButtonControl> hideModButton;
  engine::Ref<ModButtonControl> demoModButton;
  engine::Ref<AddressableAudioSource> sePlayer;

  bool playBarShow = true;

  void Expand();
  void Collapse();
  void ShowModeToggles();
  void SetPlayerBarHide(bool hide) { playBarShow = !hide; }
  ModPanelRules::Arrangement ArrangeButtons() const;

  float expandTimeout() const { return timer_.timeout(); }
  bool Shown() const;
  const std::array<engine::Ref<ModButtonControl>, ModTable::kCount>& modButtons() const { return modButtons_; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowCollapsedSize(int count);
  void CollapseNow();

  std::string userId_;
  ModPanelRules::ExpandTimer timer_;
  std::array<engine::Ref<ModButtonControl>, ModTable::kCount> modButtons_;
};

}  // namespace qylvane
