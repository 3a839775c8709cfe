/*
 * Moves the account to a new e-mail address in two steps: a code is mailed to the new address,
 * then the change is posted with that code and the safety code kept by Init. Both steps pass
 * through CheckAddress, so they refuse the same addresses with the same popup. _targetEmail is the
 * address the resend countdown is tied to.
 */
#include "online/account/change_email.h"

#include "engine/text/json_writer.h"
#include "online/account/account_records.h"
#include "online/account/account_rules.h"
#include "online/account/kl_sdk_control.h"
#include "online/account/multi_language.h"
#include "online/account/resend_countdown.h"

namespace qylvane::account {

void ChangeEmail::Init(const std::string& code) {
  _code = code;
  if (emailInput) emailInput->SetText("");
  if (codeInput) codeInput->SetText("");
}

// The order matters for the popup: empty, then malformed, then equal to the current address.
// Without a controller the last comparison is skipped.
std::optional<std::string> ChangeEmail::CheckAddress(const std::string& address) const {
  if (address.empty()) return std::string("请输入邮箱");
  if (!AccountRules::IsEmail(address)) return std::string("邮箱格式错误");
  KlSdkControl* kl = KlSdkControl::Instance();
  if (kl && AccountRules::SameAddress(address, kl->gameInfo().email)) return std::string("新邮箱不能与旧邮箱相同");
  return std::nullopt;
}

void ChangeEmail::SendEmailCode() {
  KlSdkControl* kl = KlSdkControl::Instance();
  if (!kl || !emailInput) return;
  const std::string address = emailInput->text();
  if (auto refusal = CheckAddress(address)) {
    kl->Popup(*refusal);
    return;
  }
  _targetEmail = address;
  StartRoutine(SendEmail("change_email"), "SendEmail");
}

double ChangeEmail::GetEmailRemainTime() const { return ResendCountdown::RemainTime(_targetEmail); }

// While time remains for this address, no mail is sent and only the countdown is shown again.
// Otherwise the address is marked before the request goes out, so a second press during the
// request already meets the countdown.
engine::Routine ChangeEmail::SendEmail(std::string transaction) {
  StopRoutine("BlockEmail");
  const double remain = GetEmailRemainTime();
  if (remain > 0) {
    StartRoutine(ResendCountdown::Run(remain, _targetEmail, {countText}, {countButton}), "BlockEmail");
    co_return;
  }
  ResendCountdown::MarkSent(_targetEmail);
  StartRoutine(ResendCountdown::Run(GetEmailRemainTime(), _targetEmail, {countText}, {countButton}), "BlockEmail");
  KlSdkControl* kl = KlSdkControl::Instance();
  if (!kl) co_return;
  auto reply =
      kl->request().SendHttp("/account/send_email", engine::WriteJson(SendEmailData{_targetEmail, transaction}));
  co_await reply;
}

engine::Routine ChangeEmail::Submit(std::function<void(bool)> callback) {
  KlSdkControl* kl = KlSdkControl::Instance();
  if (!kl) {
    callback(false);
    co_return;
  }
  const std::string address = emailInput->text();
  // Checked again because the field may have been edited since the code was sent.
  std::optional<std::string> refusal = CheckAddress(address);
  if (!refusal && !AccountRules::IsCode(codeInput->text())) refusal = "验证码错误";
  if (refusal) {
    kl->Popup(*refusal);
    callback(false);
    co_return;
  }
  auto reply = kl->request().SendHttp("/account/user/change_email",
                                      engine::WriteJson(ChangeEmailData{_code, address, codeInput->text()}));
  co_await reply;
  if (auto refused = Refusal(*reply)) {
    kl->Popup(*refused);
    callback(false);
    co_return;
  }
  callback(true);
}

// A stopped countdown cannot restore its label and button, so the page does it here.
void ChangeEmail::OnDisable() {
  StopAllRoutines();
  if (countText) countText->SetText(MultiLanguage::Translate("发送验证码"));
  if (countButton) countButton->SetInteractable(true);
}

}  // namespace qylvane::account
