/*
 * Builds the exchange popup's object tree and hands its parts to the window control that fills
 * them. Register stores the builder under a key and puts that key in the factory's window list, at
 * the index that BuyDotsControl asks for. The builder creates the frame first, then the rows
 * inside it, and binds each text, icon and marker to the control's fields.
 */
#include "online/payment/buy_dots_window_template.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "online/payment/buy_dots_control.h"
#include "online/payment/buy_dots_window_control.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"
#include "ui/popups/popup_templates.h"

namespace qylvane {

namespace {

using engine::GameObject;
using kit::Node;

constexpr float kRowHeight = PopupTemplates::kBalanceHeight;
constexpr float kRowGap = 20;
constexpr float kCoinRowBottom = PopupTemplates::kRowBottom;
// Positions count up from the panel's bottom, so the dot row lies above the coin row with kRowGap
// between them.
constexpr float kDotRowBottom = kCoinRowBottom + kRowHeight + kRowGap;

// One currency's row: its tint behind the change of its balance.
PopupTemplates::BalanceChange AddRow(Node panel, const std::string& name, const std::string& prefix, float bottom,
                                     engine::Color tint) {
  Node row = panel.Image(name, kit::BottomStretch({0, bottom}, {-2 * PopupTemplates::kPad, kRowHeight}),
                         {tint.r, tint.g, tint.b, 0.12f});
  // The icon's name is a temporary string that lives until this call returns. BuildBuyDots finds
  // the icon by that name, so the prefix "Dot" has to give "DotIcon".
  return PopupTemplates::AddBalanceChange(row, prefix + "Change", {{(prefix + "Icon").c_str(), tint}},
                                          prefix + "Before", prefix + "After");
}

void BuildBuyDots(GameObject& object) {
  const kit::Theme& theme = kit::Theme::Game();
  Node root(object);
  PopupTemplates::AddCanvas(root);
  auto& window = root.Add<BuyDotsWindowControl>();
  // The height adds up what is stacked inside: the text, a gap, two rows with kRowGap between
  // them, another gap, and the buttons. A further row needs its height and gap added here.
  Node panel = PopupTemplates::AddFrame(root, window,
                                        PopupTemplates::kTextTop + PopupTemplates::kGap + 2 * kRowHeight + kRowGap +
                                            PopupTemplates::kGap + PopupTemplates::kButtonHeight +
                                            PopupTemplates::kButtonsBottom);
  const PopupTemplates::BalanceChange dots = AddRow(panel, "Dots", "Dot", kDotRowBottom, theme.colours.dot);
  const PopupTemplates::BalanceChange coins = AddRow(panel, "Coins", "Coin", kCoinRowBottom, theme.colours.coin);
  dots.change.Bind(window.dotChange).Find("DotIcon").Bind(window.dotIcon);
  dots.before.Bind(window.dotsBeforeText);
  dots.after.Bind(window.dotsAfterText);
  coins.change.Bind(window.coinChange).Find("CoinIcon").Bind(window.coinIcon);
  coins.before.Bind(window.coinBeforeText);
  coins.after.Bind(window.coinAfterText);
  window.iconMoveOffset = PopupTemplates::kIconMoveOffset;
  PopupTemplates::AddCancelAndConfirm(PopupTemplates::ButtonRow(panel, "Buttons"), window).Bind(window.confirmButton);
}

}  // namespace

void BuyDotsWindowTemplate::Register(WindowCanvasControl& factory) {
  engine::Templates::Current().Register(kKey, BuildBuyDots);
  const auto type = static_cast<std::size_t>(BuyDotsControl::kWindowType);
  // A list of 2 entries grows to 4, so that index 3 exists; a longer list keeps its size and its
  // other entries.
  if (factory.windows.size() <= type) factory.windows.resize(type + 1);
  factory.windows[type] = kKey;
}

}  // namespace qylvane
