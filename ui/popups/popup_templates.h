// The popup windows' templates, built in code for the 1080 x 1920 reference screen: a dimmed backdrop
// that takes every touch below the window, a centred panel that grows with its wrapped text, the
// title, the buttons of each type and, for the special windows, the text field or the balance row.
// Windows fade and scale in as they open; submitting one fades it out and then destroys it.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "ui/popups/window_control.h"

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

  // The panel's rows from the top and the bottom: padding, title, gap, text (grows), gap, extra, buttons.
  static constexpr float kPad = 60;
  static constexpr float kTitleHeight = 90;
  static constexpr float kTextTop = kPad + kTitleHeight + 30;
  static constexpr float kGap = 40;
  static constexpr float kButtonHeight = 130;
  static constexpr float kButtonsBottom = 60;
  static constexpr float kMinTextHeight = 120;

  // Registers every template with engine::Templates (again: replaces them).
  static void Register();

  // The parts shared with windows whose templates are built elsewhere. AddCanvas makes `root` the
  // window's canvas; once the window component is on it, AddFrame adds the backdrop, the panel (whose
  // height is the text's plus `extraHeight`), the title and text, and the opening and closing; it
  // returns the panel.
  static void AddCanvas(engine::GameObject& root);
  static engine::GameObject& AddFrame(engine::GameObject& root, WindowControl& window, float extraHeight);
  // The row of buttons at the panel's foot, and one button in it, centred `x` from the row's middle.
  static engine::GameObject& ButtonRow(engine::GameObject& panel, const std::string& name);
  static engine::Button& AddButton(engine::GameObject& row, const std::string& name, float x, float width,
                                   engine::Color color, const std::string& label);
  // A button label by locale key, in English where the tables have none.
  static std::string Label(const char* key, const char* fallback);
};

}  // namespace qylvane
