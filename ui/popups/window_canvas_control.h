// The factory of popup windows, one per process: it opens a window from the template of its type (or
// the input and spend-money templates), configures it and keeps it alive across scene switches
// (until the next restart when there is an app root). While it is the instance, back navigation
// cancels its windows first and the core services' popups (`AppHooks`) are shown through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "ui/popups/input_window_control.h"
#include "ui/popups/spend_money_window_control.h"
#include "ui/popups/window_control.h"

namespace qylvane {

class WindowCanvasControl : public engine::Behaviour {
 public:
  // Scene data: template keys, `windows` indexed by type (an empty key is a type with no template).
  std::vector<std::string> windows;
  std::string inputWindow;
  std::string spendMoneyWindowControl;

  // The instance; null before one has started.
  static WindowCanvasControl* Instance();
  // Makes the process's factory with the code-built templates on an object of its own and shows the
  // core services' popups through it from now on (it becomes the instance when it first runs).
  static WindowCanvasControl& Install();

  // A type with no template, or a missing instance, is a caller error: it throws.
  WindowControl& PopupWindow(std::string title, std::string tipText, WindowControl::Callback onComplete, int32_t type);
  WindowControl& PopupWindow(WindowControl::Callback onComplete, int32_t type);
  // The texts by locale key (a key the tables lack shows as itself); an error code, when given, is
  // shown after the text in parentheses.
  WindowControl& LocalizedPopupWindow(const std::string& titleKey, const std::string& tipTextKey,
                                      WindowControl::Callback onComplete, int32_t type,
                                      std::optional<std::string> errCode = std::nullopt);
  InputWindowControl& PopupInputWindow(std::string title, std::string tipText, std::string placeholder,
                                       InputWindowControl::TextCallback onComplete, bool hasCancelButton);
  InputWindowControl& LocalizedPopupInputWindow(const std::string& titleKey, const std::string& tipTextKey,
                                                const std::string& placeholderKey,
                                                InputWindowControl::TextCallback onComplete, bool hasCancelButton);
  SpendMoneyWindowControl& PopupSpendMoneyWindow(int32_t count, bool isCoin, const std::string& itemName,
                                                 SpendMoneyWindowControl::BoolCallback onComplete);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  template <class T>
  T& Open(const std::string& key);
  bool installed_ = false;
};

}  // namespace qylvane
