/*
 * Acts only when the shown state changes, switching the group's touches and then its look, through
 * the state control if set, otherwise by alpha.
 */
#include "menu/banners/banner_control_base.h"

namespace qylvane::menu {

void BannerControlBase::SetStatus(bool show) {
  if (show == show_) return;
  show_ = show;
  if (group) group->SetBlocksRaycasts(show);
  SetStatusInternal(show);
}

void BannerControlBase::SetStatusInternal(bool show) {
  if (stateControl) {
    stateControl->SetState(show ? 1 : 0);
  } else if (group) {
    group->SetAlpha(show ? 1.0f : 0.0f);
  }
}

}  // namespace qylvane::menu
