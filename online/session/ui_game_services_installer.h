// Fills the UI framework's hooks (`UIGameServices`) from the online services: the session's user id,
// ownership and balances from the payment service, the SDK's feature check and the system browser,
// and the spend-money window's balances (`PopupBalances`), fed by the payment service.
// The song selection's hooks stay unset until that subsystem installs them. Installing again only
// replaces the same hooks, so the app may install at start and the session again when it wakes.
#pragma once

namespace qylvane {

class UIGameServicesInstaller {
 public:
  static void Install();
};

}  // namespace qylvane
