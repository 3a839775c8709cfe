// The gift-code button's component: unless the server switched redemption off, it opens the gift-code
// window, sends the typed code to the game server ("kl/redeem_gift_code", one request at a time) and
// reports the outcome in a message popup; after a success, closing the popup synchronises the mailbox
// where the rewards arrive.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/text/json_field.h"

namespace qylvane {

class RedeemGiftCodeControl : public engine::Behaviour {
 public:
  struct RedeemGiftCodeRequest {
    std::string giftCode;
    static constexpr auto Fields() {
      return engine::FieldList(engine::Field("giftCode", &RedeemGiftCodeRequest::giftCode));
    }
  };

  static constexpr const char* kPath = "kl/redeem_gift_code";
  static constexpr const char* kHintTitle = "提示";
  static constexpr const char* kErrorTitle = "错误";
  static constexpr const char* kMaintenanceText = "兑换礼品码功能维护中";
  static constexpr const char* kSuccessText = "兑换成功！奖励将在稍后发放至您的邮箱";
  static constexpr const char* kUsedText = "礼品码不存在或已被使用";
  static constexpr const char* kRefusedText = "无法连接到服务器，请稍后再试";
  static constexpr const char* kFailedText = "无法连接到服务器";

  // Scene data: the template key of the input window.
  std::string inputGiftCodeWindowPrefab;

  RedeemGiftCodeControl();

  // The button action.
  void Redeem();
  // The window's completion: an empty text is the cancel path.
  void OnGiftCode(const std::string& code);

  // The popup a server code leads to: the text of the success, used-code or refusal popup.
  static const char* TextForCode(int32_t code);

  bool RequestRunning() const { return requestRunning_; }

 private:
  static void Popup(const char* title, const char* text, std::function<void()> onClosed = {});
  bool requestRunning_ = false;
};

}  // namespace qylvane
