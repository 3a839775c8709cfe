/*
 * Takes a gift code from the input window to the game server and turns the answer into a message
 * popup. Redeem opens the window, whose completion calls OnGiftCode; that sends the request and
 * holds `requestRunning_` until the reply or error handler clears it. Both handlers end in Popup,
 * which is static, so the outcome is shown even if the button's component has gone by then.
 */
#include "online/giftcode/redeem_gift_code_control.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/text/json_reader.h"
#include "online/neighbours/mail_sync.h"
#include "online/server/qylvane_server.h"
#include "online/session/game_features.h"
#include "ui/kit/bound.h"
#include "ui/popups/input_gift_code_window_control.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

// The envelope as the redemption reads it: its code must be there.
struct Reply {
  // Optional, so that a missing code can be told from the success code 0.
  std::optional<int32_t> code;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("code", &Reply::code)); }
};

}  // namespace

RedeemGiftCodeControl::RedeemGiftCodeControl() : inputGiftCodeWindowPrefab(PopupTemplates::kGiftCode) {}

// Without a popup factory the text is only logged and `onClosed` does not run.
void RedeemGiftCodeControl::Popup(const char* title, const char* text, std::function<void()> onClosed) {
  WindowCanvasControl* factory = WindowCanvasControl::Instance();
  if (!factory) {
    engine::Log::Error(std::string("No popup factory for the gift-code popup: ") + text);
    return;
  }
  factory->PopupWindow(
      title, text,
      [onClosed = std::move(onClosed)](int32_t) {
        if (onClosed) onClosed();
      },
      0);
}

const char* RedeemGiftCodeControl::TextForCode(int32_t code) {
  if (code == 0) return kSuccessText;
  // The range leaves a gap: 310014 and 310016 give the used-code text, but 310015 falls through to
  // the refusal.
  if ((code >= 310004 && code <= 310014) || code == 310016 || code == 310017) return kUsedText;
  return kRefusedText;
}

void RedeemGiftCodeControl::Redeem() {
  if (GameFeatures::RedeemGiftCodeUnavailable()) return Popup(kHintTitle, kMaintenanceText);
  engine::GameObject* object = engine::Instantiate(inputGiftCodeWindowPrefab);
  InputGiftCodeWindowControl* window = object ? object->GetComponent<InputGiftCodeWindowControl>() : nullptr;
  if (!window) {
    engine::Log::Error("The gift-code window template '" + inputGiftCodeWindowPrefab + "' is missing");
    return;
  }
  window->OnCompleted(kit::Bound(*this, &RedeemGiftCodeControl::OnGiftCode));
}

void RedeemGiftCodeControl::OnGiftCode(const std::string& code) {
  if (code.empty()) return;
  // One code at a time: a second confirm while the first is on its way sends nothing.
  if (requestRunning_) return;
  // Set before sending, so that a handler called during the send would clear it and not have its
  // change overwritten.
  requestRunning_ = true;
  engine::Ref<RedeemGiftCodeControl> self(this);
  const RedeemGiftCodeRequest request{code};
  QylvaneServer::SendRequestToServer(
      kPath, &request,
      [self](const std::string& reply) {
        if (self) self->requestRunning_ = false;
        auto resp = engine::ReadJson<Reply>(reply);
        if (!resp.ok() || !resp->code) {
          // An answer without a code says nothing was redeemed: never read it as the success code 0.
          engine::Log::Error("The gift-code answer is unreadable: " + (resp.ok() ? "it has no code" : resp.error()));
          return Popup(kErrorTitle, kFailedText);
        }
        // The mailbox is synchronised when the player closes the popup, not when the answer
        // arrives.
        if (*resp->code == 0) return Popup(kHintTitle, kSuccessText, [] { MailSync::Sync(); });
        Popup(kHintTitle, TextForCode(*resp->code));
      },
      [self](const QylvaneServer::ErrorResult&) {
        if (self) self->requestRunning_ = false;
        Popup(kErrorTitle, kFailedText);
      },
      true);
}

}  // namespace qylvane
