/*
 * Runs the submit cycle shared by the pages: each click awaits the page's own Submit, a refusal
 * waits for another click, and acceptance hides the pages and then opens the re-login window.
 */
#include "online/account/user_center_page_controller.h"

#include <memory>
#include <optional>

#include "online/account/account_records.h"
#include "online/account/user_center.h"

namespace qylvane::account {

void UserCenterPageController::StartTransaction(const std::string& code) {
  Init(code);
  // Stopped by name first, so reopening a page does not leave two loops waiting on the same
  // submitted_.
  StopRoutine("StartSubmit");
  StartRoutine(StartSubmit(), "StartSubmit");
}

engine::Routine UserCenterPageController::StartSubmit() {
  submitted_ = false;
  if (submitButton) {
    submitButton->onClick().RemoveAllListeners();
    submitButton->onClick().AddListener([this] { submitted_ = true; });
  }
  while (true) {
    engine::WaitUntil untilSubmitted([this] { return submitted_; });
    co_await untilSubmitted;
    // Starts as false, so a Submit that ends without calling back counts as refused.
    auto accepted = std::make_shared<bool>(false);
    // Named before the wait: temporaries inside a co_await operand are destroyed twice by our compiler.
    std::function<void(bool)> onResult = [accepted](bool ok) { *accepted = ok; };
    engine::Routine submit = Submit(onResult);
    co_await std::move(submit);
    if (*accepted) break;
    // Drops clicks made while Submit ran; otherwise the next wait would end at once and submit
    // again.
    submitted_ = false;
  }
  if (center) center->Disappear();
  co_await engine::WaitSeconds(kReLoginDelay);
  if (reLoginWindow) reLoginWindow->SetActive(true);
}

std::optional<std::string> UserCenterPageController::Refusal(const AccountReply& reply) {
  if (!reply.responded) return std::string("网络异常，请检查网络");
  engine::Result<HttpMsg> msg = HttpMsg::Read(reply.body);
  if (reply.status >= 400) return msg && !msg->msg.empty() ? msg->msg : std::string("内部错误");
  if (!msg) return std::string("未知错误");
  if (msg->code != 0) return msg->msg.empty() ? std::string("内部错误") : msg->msg;
  return std::nullopt;
}

}  // namespace qylvane::account
