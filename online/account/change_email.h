// The user centre's change-e-mail page: the new address gets its own code (with the same 60-second
// resend rule as the login pages), and the change is sent with the accepted safety code.
#pragma once

#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "online/account/user_center_page_controller.h"

namespace qylvane::account {

class ChangeEmail : public UserCenterPageController {
 public:
  engine::Ref<engine::InputField> emailInput;
  engine::Ref<engine::InputField> codeInput;
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::Button> countButton;

  void Init(const std::string& code) override;
  engine::Routine Submit(std::function<void(bool)> callback) override;
  // The page's send-code button.
  void SendEmailCode();
  engine::Routine SendEmail(std::string transaction);
  double GetEmailRemainTime() const;
  void SetTargetEmail(const std::string& email) { _targetEmail = email; }

 protected:
  void OnDisable() override;

 private:
  // The popup text of the first address check that fails; none when the address may be used.
  std::optional<std::string> CheckAddress(const std::string& address) const;

  std::string _code;
  std::string _targetEmail;
};

}  // namespace qylvane::account
