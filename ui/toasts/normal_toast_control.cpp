/*
 * Fills the two labels independently, so a missing one does not keep the other from being set.
 */
#include "ui/toasts/normal_toast_control.h"

namespace qylvane {

void NormalToastControl::SetInfo(std::string title, std::string text) {
  if (engine::Text* t = titleText.Get()) t->SetText(std::move(title));
  if (engine::Text* t = textText.Get()) t->SetText(std::move(text));
}

}  // namespace qylvane
