// The user centre's change-password page: the new password, typed twice, sent with the accepted safety
// code.
#pragma once

#include "engine/ui/input_field.h"
#include "online/account/user_center_page_controller.h"

namespace qylvane::account {

class ChangePassword : public UserCenterPageController {
 public:
  engine::Ref<engine::InputField> passwordInput;
  engine::Ref<engine::InputField> passwordConfirmInput;

  void Init(const std::string& code) override;
  engine::Routine Submit(std::function<void(bool)> callback) override;

 private:
  std::string _code;
};

}  // namespace qylvane::account
