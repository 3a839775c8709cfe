/*
 * Hands the name to its label; without a label it is dropped.
 */
#include "ui/toasts/got_achievement_toast_control.h"

namespace qylvane {

void GotAchievementToastControl::SetName(std::string name) {
  if (engine::Text* t = nameText.Get()) t->SetText(std::move(name));
}

}  // namespace qylvane
