// The popup windows' templates, built in code for the 1080 x 1920 reference screen: a dimmed backdrop
// that takes every touch below the window, a centred panel that grows with its wrapped text, the
// title, the buttons of each type and, for the special windows, the text field or the balance row.
// Windows fade and scale in as they open; submitting one fades it out and then destroys it.
#pragma once

namespace qylvane {

class PopupTemplates {
 public:
  static constexpr const char* kMessage = "Popup.Message";
  static constexpr const char* kConfirm = "Popup.Confirm";
  static constexpr const char* kInput = "Popup.Input";
  static constexpr const char* kSpendMoney = "Popup.SpendMoney";
  static constexpr const char* kTransferCode = "Popup.TransferCode";
  static constexpr const char* kGiftCode = "Popup.GiftCode";

  // Over every screen, under the touch blocker.
  static constexpr int kSortOrder = 900;
  static constexpr float kPanelWidth = 880;
  // Seconds of the opening and closing animations.
  static constexpr float kOpenSeconds = 0.2f;
  static constexpr float kCloseSeconds = 0.15f;

  // Registers every template with engine::Templates (again: replaces them).
  static void Register();
};

}  // namespace qylvane
