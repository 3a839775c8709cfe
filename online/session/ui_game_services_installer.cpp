#include "online/session/ui_game_services_installer.h"

#include <string>
#include <utility>

#include "core/app/game_manager.h"
#include "engine/core/runtime.h"
#include "online/payment/payment_service.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_utils.h"
#include "online/session/account_control.h"
#include "ui/conditions/ui_game_services.h"
#include "ui/popups/popup_balances.h"

namespace qylvane {

namespace {

// The method name under which the UI's balance listeners are known to the payment service; the owner
// alone tells them apart.
constexpr const char* kBalanceListenerMethod = "UIGameServices.OnBalanceUpdated";

}  // namespace

void UIGameServicesInstaller::Install() {
  UIGameServices& services = UIGameServices::Current();
  services.userId = []() -> std::optional<std::string> {
    AccountControl* account = AccountControl::Instance();
    if (account && account->user) return account->user->_id;
    return std::nullopt;
  };
  services.ownedProduct = [](int32_t productId) { return PaymentService::OwnedProduct(productId); };
  // Before the SDK is initialised the facade logs its own error and answers false.
  services.featureRequiredBySDK = [](const std::string& feature) {
    return SDKHelper::CheckIfFeatureRequiredBySDK(feature);
  };
  services.coin = [] { return PaymentService::Coin(); };
  services.dots = [] { return PaymentService::Dots(); };
  services.addOnBalanceUpdatedListener = [](const void* owner, std::function<void()> listener) {
    PaymentService::AddOnBalanceUpdatedListener(owner, kBalanceListenerMethod, std::move(listener));
  };
  services.removeOnBalanceUpdatedListener = [](const void* owner) {
    PaymentService::RemoveOnBalanceUpdatedListener(owner, kBalanceListenerMethod);
  };
  services.openUrl = [](std::string_view url) { SDKUtils::OpenURL(url); };

  // The spend-money window's balances are the payment service's, and follow its every change.
  PopupBalances& balances = PopupBalances::Current();
  balances.balance = [](bool isCoin) { return isCoin ? PaymentService::Coin() : PaymentService::Dots(); };
  PaymentService::AddOnBalanceUpdatedListener(&balances, kBalanceListenerMethod, [] {
    if (PopupBalances* live = engine::Runtime::Current().Find<PopupBalances>()) live->Changed();
  });
}

}  // namespace qylvane
