/*
 * Activates the page whose name equals the transaction and deactivates the others, while the
 * canvas group decides whether they are visible and block touches.
 */
#include "online/account/user_center.h"

namespace qylvane::account {

void UserCenter::StartTransaction(const std::string& transaction, const std::string& code) {
  if (group) {
    group->SetAlpha(1);
    group->SetBlocksRaycasts(true);
  }
  for (UserCenterPage& page : pages) {
    UserCenterPageController* controller = page.controller.Get();
    if (!controller) continue;
    // A name that matches no page closes them all.
    const bool open = page.name == transaction;
    controller->gameObject().SetActive(open);
    if (open) controller->StartTransaction(code);
  }
}

void UserCenter::Disappear() {
  if (!group) return;
  group->SetAlpha(0);
  group->SetBlocksRaycasts(false);
}

}  // namespace qylvane::account
