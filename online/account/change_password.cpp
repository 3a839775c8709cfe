/*
 * Checks the new password on the client, then posts it with the safety code that Init stored. Init
 * also empties both fields, so nothing typed on an earlier visit remains. Submit calls its
 * callback with true only after the service accepts the change.
 */
#include "online/account/change_password.h"

#include "engine/text/json_writer.h"
#include "online/account/account_records.h"
#include "online/account/account_rules.h"
#include "online/account/kl_sdk_control.h"

namespace qylvane::account {

void ChangePassword::Init(const std::string& code) {
  _code = code;
  if (passwordInput) passwordInput->SetText("");
  if (passwordConfirmInput) passwordConfirmInput->SetText("");
}

engine::Routine ChangePassword::Submit(std::function<void(bool)> callback) {
  KlSdkControl* kl = KlSdkControl::Instance();
  if (!kl) {
    callback(false);
    co_return;
  }
  const std::string password = passwordInput->text();
  const char* refusal = nullptr;
  // The first failing rule gives the popup: two different passwords that also break the format
  // rule show only the format message.
  if (password.empty())
    refusal = "请输入密码";
  else if (!AccountRules::IsPassword(password))
    refusal = "密码需为7-24位，且必须包含大写、小写字母和数字";
  else if (password != passwordConfirmInput->text())
    refusal = "两次密码不一致";
  if (refusal) {
    kl->Popup(refusal);
    callback(false);
    co_return;
  }
  auto reply =
      kl->request().SendHttp("/account/user/change_password", engine::WriteJson(ChangePasswordData{_code, password}));
  co_await reply;
  if (auto refused = Refusal(*reply)) {
    kl->Popup(*refused);
    callback(false);
    co_return;
  }
  callback(true);
}

}  // namespace qylvane::account
