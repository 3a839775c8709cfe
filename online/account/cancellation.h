// The user centre's delete-account page: its button stays disabled until the cancellation policy has
// been opened and ten seconds have passed, counted down on the button's label.
#pragma once

#include "engine/ui/text.h"
#include "online/account/user_center_page_controller.h"

namespace qylvane::account {

class Cancellation : public UserCenterPageController {
 public:
  static constexpr int kWaitSeconds = 10;

  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::Button> button;

  void Init(const std::string& code) override;
  engine::Routine Submit(std::function<void(bool)> callback) override;
  // The page's policy link.
  void ReadCancellationPolicy();
  engine::Routine SetButtonInteractable();

 protected:
  void OnDisable() override;

 private:
  std::string _code;
  std::string _lastText;
};

}  // namespace qylvane::account
