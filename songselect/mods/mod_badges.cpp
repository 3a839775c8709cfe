/*
 * Turns a set of mod choices into a plain value for the badge row to draw; Chosen feeds the
 * current choices through the same rules as Of.
 */
#include "songselect/mods/mod_badges.h"

#include "core/save/chosen_mods.h"
#include "engine/text/number_format.h"

namespace qylvane {

ModBadges ModBadges::Of(bool mirror, bool noFail, bool noBad, int32_t border, bool hideHealthBar, bool autoPlay) {
  ModBadges badges;
  if (autoPlay) {
    badges.row = true;
    badges.autoPlay = true;
    return badges;
  }
  badges.mirror = mirror;
  badges.noFail = noFail;
  badges.noBad = noBad;
  // A negative border becomes 0, so it neither shows a badge nor opens the row.
  badges.border = border > 0 ? border : 0;
  badges.hideHealthBar = hideHealthBar;
  badges.row = mirror || noFail || noBad || badges.border > 0 || hideHealthBar;
  if (!badges.row) return badges;
  const float scale = noBad ? 0.8f : 1.0f;
  // A scale of 1 leaves the text unset.
  if (scale < 0.99999f) badges.scaleText = "x" + engine::NumberFormat::FormatFloat(scale);
  return badges;
}

ModBadges ModBadges::Chosen() {
  return Of(ChosenMods::Mirror(), ChosenMods::NoFail(), ChosenMods::NoBad(), ChosenMods::BorderHealthBar(),
            ChosenMods::HideHealthBar(), ChosenMods::AutoPlay());
}

}  // namespace qylvane
