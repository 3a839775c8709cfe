#include "online/payment/buy_dots_window_template.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/template_parts.h"
#include "online/payment/buy_dots_control.h"
#include "online/payment/buy_dots_window_control.h"
#include "ui/popups/popup_palette.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/spend_money_display.h"

namespace qylvane {

namespace {

using engine::Color;
using engine::GameObject;
using engine::parts::AddImage;
using engine::parts::AddText;
using engine::parts::Child;
using engine::parts::Place;

constexpr float kRowHeight = 110;
constexpr float kRowGap = 20;
constexpr float kArrowWidth = 60;
constexpr float kAfterLeft = SpendMoneyDisplay::kChangeRight + kArrowWidth + 20;
constexpr float kCoinRowBottom = PopupTemplates::kButtonsBottom + PopupTemplates::kButtonHeight + PopupTemplates::kGap;
constexpr float kDotRowBottom = kCoinRowBottom + kRowHeight + kRowGap;

struct Row {
  engine::RectTransform* change = nullptr;
  engine::RectTransform* icon = nullptr;
  engine::Text* before = nullptr;
  engine::Text* after = nullptr;
};

engine::Text& AddNumber(GameObject& parent, const std::string& name, engine::Vector2 pivot, float x,
                        engine::TextAnchor alignment) {
  GameObject& object = Child(parent, name);
  Place(object, {0, 0.5f}, {0, 0.5f}, pivot, {x, 0}, {400, kRowHeight});
  engine::Text& text = AddText(object, 52, alignment, palette::kText);
  text.SetWrap(false);
  return text;
}

// One currency's row. The change group holds icon, before, arrow and after; the window moves the
// icon within it and the group within the row so that the whole stays centred whatever the numbers'
// widths, as the spend-money window does.
Row AddRow(GameObject& panel, const std::string& name, const std::string& prefix, float bottom, Color tint) {
  GameObject& row = Child(panel, name);
  Place(row, {0, 0}, {1, 0}, {0.5f, 0}, {0, bottom}, {-2 * PopupTemplates::kPad, kRowHeight});
  AddImage(row, {tint.r, tint.g, tint.b, 0.12f}, false);
  GameObject& centre = Child(row, "Centre");
  Place(centre, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-(SpendMoneyDisplay::kChangeRight + kAfterLeft) * 0.5f, 0},
        {0, kRowHeight});
  Row parts;
  GameObject& change = Child(centre, prefix + "Change");
  parts.change = &Place(change, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, kRowHeight});
  GameObject& icon = Child(change, prefix + "Icon");
  parts.icon = &Place(icon, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {64, 64});
  AddImage(icon, tint, false);
  parts.before =
      &AddNumber(change, prefix + "Before", {1, 0.5f}, SpendMoneyDisplay::kIconRight, engine::TextAnchor::MiddleRight);
  GameObject& arrow = Child(change, "Arrow");
  Place(arrow, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {SpendMoneyDisplay::kChangeRight, 0}, {kArrowWidth, 8});
  AddImage(arrow, palette::kDim, false);
  parts.after = &AddNumber(change, prefix + "After", {0, 0.5f}, kAfterLeft, engine::TextAnchor::MiddleLeft);
  return parts;
}

void BuildBuyDots(GameObject& root) {
  PopupTemplates::AddCanvas(root);
  auto& window = root.AddComponent<BuyDotsWindowControl>();
  GameObject& panel = PopupTemplates::AddFrame(root, window,
                                               PopupTemplates::kTextTop + PopupTemplates::kGap + 2 * kRowHeight +
                                                   kRowGap + PopupTemplates::kGap + PopupTemplates::kButtonHeight +
                                                   PopupTemplates::kButtonsBottom);
  const Row dots = AddRow(panel, "Dots", "Dot", kDotRowBottom, palette::kDot);
  const Row coins = AddRow(panel, "Coins", "Coin", kCoinRowBottom, palette::kCoin);
  window.dotChange = dots.change;
  window.dotIcon = dots.icon;
  window.dotsBeforeText = dots.before;
  window.dotsAfterText = dots.after;
  window.coinChange = coins.change;
  window.coinIcon = coins.icon;
  window.coinBeforeText = coins.before;
  window.coinAfterText = coins.after;
  window.iconMoveOffset = 84;

  GameObject& buttons = PopupTemplates::ButtonRow(panel, "Buttons");
  engine::Ref<BuyDotsWindowControl> ref(&window);
  PopupTemplates::AddButton(buttons, "Cancel", -195, 340, palette::kQuiet,
                            PopupTemplates::Label("popup.cancel", "Cancel"))
      .onClick()
      .AddListener([ref] {
        if (ref) ref->Submit(0);
      });
  engine::Button& confirm = PopupTemplates::AddButton(buttons, "Confirm", 195, 340, palette::kAccent,
                                                      PopupTemplates::Label("popup.confirm", "OK"));
  confirm.onClick().AddListener([ref] {
    if (ref) ref->Submit(1);
  });
  window.confirmButton = confirm;
}

}  // namespace

void BuyDotsWindowTemplate::Register(WindowCanvasControl& factory) {
  engine::Templates::Current().Register(kKey, BuildBuyDots);
  const auto type = static_cast<std::size_t>(BuyDotsControl::kWindowType);
  if (factory.windows.size() <= type) factory.windows.resize(type + 1);
  factory.windows[type] = kKey;
}

}  // namespace qylvane
