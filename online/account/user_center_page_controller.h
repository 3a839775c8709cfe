// One page of the user centre (change e-mail, change password, delete account): opened with the safety
// code the account service accepted, it waits for its submit button, runs its own `Submit` and, once
// that succeeds, lets the user centre disappear and shows the re-login window.
#pragma once

#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "online/account/default_request.h"

namespace qylvane::account {

class UserCenter;

class UserCenterPageController : public engine::Behaviour {
 public:
  static constexpr double kReLoginDelay = 0.15;

  engine::Ref<engine::Button> submitButton;
  engine::Ref<engine::GameObject> reLoginWindow;
  engine::Ref<UserCenter> center;

  virtual void Init(const std::string& code) = 0;
  // Checks the page's inputs and sends its change; the callback gets true only when the service
  // accepted it.
  virtual engine::Routine Submit(std::function<void(bool)> callback) = 0;

  void StartTransaction(const std::string& code);

 protected:
  engine::Routine StartSubmit();
  // The refusal message of a change reply, or none when it was accepted: a network failure, an HTTP
  // error or a non-zero code is a refusal.
  static std::optional<std::string> Refusal(const AccountReply& reply);

  bool submitted_ = false;
};

}  // namespace qylvane::account
