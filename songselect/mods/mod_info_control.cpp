/*
 * Lights the badge objects once, in Start, from what ModBadges::Chosen gives, so a mod changed
 * later leaves a started row as it was.
 */
#include "songselect/mods/mod_info_control.h"

#include "songselect/mods/mod_badges.h"

namespace qylvane {

namespace {

void Show(const engine::Ref<engine::GameObject>& badge, bool shown) {
  if (engine::GameObject* object = badge.Get()) object->SetActive(shown);
}

}  // namespace

void ModInfoControl::Start() {
  const ModBadges badges = ModBadges::Chosen();
  Show(autoPlay, badges.autoPlay);
  Show(mirror, badges.mirror);
  Show(noFail, badges.noFail);
  Show(noBad, badges.noBad);
  // Index i stands for level i + 1: border 2 lights the second badge alone, border 0 none.
  for (size_t i = 0; i < borderHealthBars.size(); ++i)
    Show(borderHealthBars[i], badges.border == static_cast<int32_t>(i) + 1);
  Show(hideHealthBar, badges.hideHealthBar);
  Show(scaleObject, badges.scaleText.has_value());
  if (scaleText && badges.scaleText) scaleText->SetText(*badges.scaleText);
  if (!badges.row) gameObject().SetActive(false);
}

}  // namespace qylvane
