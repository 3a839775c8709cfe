// The popup windows' templates, built with the layout builder for the 1080 x 1920 reference screen: a
// dimmed backdrop that takes every touch below the window, a centred panel that grows with its wrapped
// text, the title, the buttons of each type and, for the special windows, the text field or the balance
// row. Windows fade and scale in as they open; submitting one fades it out and then destroys it.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "ui/kit/node.h"
#include "ui/kit/sorting_layers.h"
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
  static constexpr int kSortOrder = kit::SortingLayers::Order(kit::SortingLayer::Popups);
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
  // A row of the panel above the buttons (a field, a balance).
  static constexpr float kRowBottom = kButtonsBottom + kButtonHeight + kGap;
  static constexpr float kBalanceHeight = 110;

  // Registers every template with engine::Templates (again: replaces them).
  static void Register();

  // The parts shared with windows whose templates are built elsewhere. AddCanvas makes `root` the
  // window's canvas; once the window component is on it, AddFrame adds the backdrop, the panel (whose
  // height is the text's plus `extraHeight`), the title and text, and the opening and closing; it
  // returns the panel.
  static void AddCanvas(kit::Node root);
  static kit::Node AddFrame(kit::Node root, WindowControl& window, float extraHeight);
  // The row of buttons at the panel's foot, and one button in it, centred `x` from the row's middle.
  static kit::Node ButtonRow(kit::Node panel, const std::string& name);
  static kit::Node AddButton(kit::Node row, const std::string& name, float x, float width,
                             const kit::ButtonStyle& style, const std::string& label);
  // Cancel (choice 0) and confirm (choice 1) side by side in the row; returns the confirm button.
  static kit::Node AddCancelAndConfirm(kit::Node row, WindowControl& window);
  // A button label by locale key, in English where the tables have none.
  static std::string Label(const char* key, const char* fallback);

  // One balance's change in a row: the group `changeName`, centred in the row, holds the icons, the
  // balance before, an arrow and the balance after. The window's display moves the icons and the group
  // so that the whole stays centred on one point of the group's space whatever the numbers' widths.
  struct BalanceChange {
    kit::Node change;
    kit::Node before;
    kit::Node after;
  };
  static BalanceChange AddBalanceChange(kit::Node row, const std::string& changeName,
                                        std::initializer_list<std::pair<const char*, engine::Color>> icons,
                                        const std::string& beforeName, const std::string& afterName);
  // How far the display moves an icon out of the way of the other.
  static constexpr float kIconMoveOffset = 84;
};

}  // namespace qylvane
