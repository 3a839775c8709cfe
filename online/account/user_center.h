// The user centre's page switcher: opens the page of a transaction ("change_email", "change_password",
// "cancellation") with its accepted safety code and hides the others; `Disappear` fades the pages out
// after a successful change.
#pragma once

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "online/account/user_center_page_controller.h"

namespace qylvane::account {

struct UserCenterPage {
  std::string name;
  engine::Ref<UserCenterPageController> controller;
};

class UserCenter : public engine::Behaviour {
 public:
  std::vector<UserCenterPage> pages;
  // The pages' group: shown when a page opens, hidden when it disappears.
  engine::Ref<engine::CanvasGroup> group;

  void StartTransaction(const std::string& transaction, const std::string& code);
  void Disappear();
};

}  // namespace qylvane::account
