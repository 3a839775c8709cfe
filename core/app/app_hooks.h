// What core services need from the layers above them: the popup window of the UI framework and the
// application's quit. Those layers install them when they start (the popup factory, as it becomes the
// instance, shows these popups as real windows); until then a popup cannot be shown (it is logged and
// answered as cancelled) and quitting ends the frame loop. A runtime service:
// `AppHooks::Current()`.
#pragma once

#include <functional>
#include <string>

namespace qylvane {

class AppHooks {
 public:
  // A popup by locale keys, with an optional error code shown beside the text.
  struct PopupRequest {
    std::string titleKey;
    std::string textKey;
    std::string errorCode;
    // Confirm and cancel; otherwise confirm only.
    bool withCancel = false;
    // The title and text are shown as they stand, not looked up as keys (texts from the platform SDK).
    bool plainTexts = false;
  };
  // The popup's result: 1 = confirm, anything else = cancelled.
  using PopupResult = std::function<void(int result)>;

  static AppHooks& Current();

  std::function<void(const PopupRequest&, PopupResult)> showPopup;
  std::function<void()> quit;

  // `onResult` runs once, when the player answers.
  void ShowPopup(const PopupRequest& request, PopupResult onResult) const;
  void Quit() const;
};

}  // namespace qylvane
