/*
 * Holds the delete-account button back behind a countdown and posts the deletion. Init stores the
 * safety code and locks the button, opening the policy starts the countdown that unlocks it, and
 * Submit sends the stored code and reports the outcome through its callback. _lastText keeps the
 * button's own label while the countdown overwrites it.
 */
#include "online/account/cancellation.h"

#include "engine/text/json_writer.h"
#include "online/account/account_records.h"
#include "online/account/kl_sdk_control.h"

namespace qylvane::account {

void Cancellation::Init(const std::string& code) {
  _code = code;
  if (button) button->SetInteractable(false);
}

void Cancellation::ReadCancellationPolicy() {
  if (KlSdkControl* kl = KlSdkControl::Instance()) kl->OpenPage(KlSdkControl::kCancellationPolicyPath);
  // Stopping first makes a second press count again from 10 instead of running two countdowns on
  // one label.
  StopRoutine("SetButtonInteractable");
  StartRoutine(SetButtonInteractable(), "SetButtonInteractable");
}

engine::Routine Cancellation::SetButtonInteractable() {
  // A countdown already running keeps the label it found.
  if (_lastText.empty() && buttonText) _lastText = buttonText->text();
  if (button) button->SetInteractable(false);
  for (int n = kWaitSeconds; n >= 1; --n) {
    if (buttonText) buttonText->SetText(std::to_string(n) + "s后可点击");
    co_await engine::WaitSeconds(1);
  }
  if (buttonText) buttonText->SetText(_lastText);
  _lastText.clear();
  if (button) button->SetInteractable(true);
}

// A page hidden mid-countdown gets its label back, but the button stays disabled.
void Cancellation::OnDisable() {
  StopRoutine("SetButtonInteractable");
  if (!_lastText.empty()) {
    if (buttonText) buttonText->SetText(_lastText);
    _lastText.clear();
  }
}

engine::Routine Cancellation::Submit(std::function<void(bool)> callback) {
  KlSdkControl* kl = KlSdkControl::Instance();
  if (!kl) {
    callback(false);
    co_return;
  }
  auto reply = kl->request().SendHttp("/account/user/cancellation", engine::WriteJson(CancellationData{_code}));
  co_await reply;
  if (auto refused = Refusal(*reply)) {
    kl->Popup(*refused);
    callback(false);
    co_return;
  }
  callback(true);
}

}  // namespace qylvane::account
