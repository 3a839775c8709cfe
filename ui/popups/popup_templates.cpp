/*
 * Builds the object trees of the popup windows and registers their builders by key. A builder goes
 * through BuildWindow, which puts the canvas on the root, adds the window component, and then has
 * AddFrame attach the panel and the closing sequence. That order matters: AddFrame needs the
 * canvas group and writes into the window. The builder then adds its own row and buttons and binds
 * them to the window's references, and the buttons answer by calling Submit on the window.
 */
#include "ui/popups/popup_templates.h"

#include <string>

#include "core/text/multi_language_service.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/canvas_group.h"
#include "ui/events/event_trigger.h"
#include "ui/kit/bound.h"
#include "ui/kit/theme.h"
#include "ui/popups/input_gift_code_window_control.h"
#include "ui/popups/input_trans_code_window_control.h"
#include "ui/popups/input_window_control.h"
#include "ui/popups/spend_money_display.h"
#include "ui/popups/spend_money_window_control.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

namespace {

using engine::GameObject;
using kit::Node;

// Short names for the class's layout constants, so that the free builders below can use them.
constexpr float kPad = PopupTemplates::kPad;
constexpr float kTextTop = PopupTemplates::kTextTop;
constexpr float kGap = PopupTemplates::kGap;
constexpr float kButtonHeight = PopupTemplates::kButtonHeight;
constexpr float kButtonsBottom = PopupTemplates::kButtonsBottom;
constexpr float kRowBottom = PopupTemplates::kRowBottom;
constexpr float kFieldHeight = 120;
constexpr float kArrowWidth = 60;
// Where the after text begins: the arrow starts at 281, is 60 wide and has 20 of space behind it,
// which gives 361.
constexpr float kAfterLeft = SpendMoneyDisplay::kChangeRight + kArrowWidth + 20;

const kit::Theme& Theme() { return kit::Theme::Game(); }

// The extra height of a window with one row (of `rowHeight`) between its text and its buttons.
constexpr float WithRow(float rowHeight) { return kTextTop + kGap + rowHeight + kGap + kButtonHeight + kButtonsBottom; }

}  // namespace

// Checks the table first, so that a key it lacks gives the fallback.
std::string PopupTemplates::Label(const char* key, const char* fallback) {
  const auto& texts = MultiLanguageService::Current().texts();
  return texts.find(key) != texts.end() ? MultiLanguageService::GetLocaleText(key) : std::string(fallback);
}

Node PopupTemplates::AddButton(Node row, const std::string& name, float x, float width, const kit::ButtonStyle& style,
                               const std::string& label) {
  return row.Button(name, kit::Centre({x, 0}, {width, kButtonHeight}), style, label);
}

// The row takes 60 to 190 from the panel's foot. A row above it starts at kRowBottom, 60 + 130 +
// 40 = 230.
Node PopupTemplates::ButtonRow(Node panel, const std::string& name) {
  return panel.Child(name, kit::BottomStretch({0, kButtonsBottom}, {0, kButtonHeight}));
}

// Both buttons go through the virtual Submit(int32_t), so the spend-money window gets its own
// handling. The input window cannot use this pair: there Submit(1) would send the empty text
// instead of the typed one. The buttons cover -365 to -25 and 25 to 365, which leaves 50 between
// them.
Node PopupTemplates::AddCancelAndConfirm(Node row, WindowControl& window) {
  AddButton(row, "Cancel", -195, 340, Theme().Quiet(), Label("popup.cancel", "Cancel"))
      .OnClick(window, [](WindowControl& w) { w.Submit(0); });
  return AddButton(row, "Confirm", 195, 340, Theme().Accent(), Label("popup.confirm", "OK"))
      .OnClick(window, [](WindowControl& w) { w.Submit(1); });
}

void PopupTemplates::AddCanvas(Node root) {
  root.ScreenCanvas(kit::SortingLayer::Popups, 0.5f);
  // The group starts at 0, so the window stays unseen until the fade-in that AddFrame sets up.
  root.AddGroup(0);
}

// The backdrop, panel, title and text of every window, and its opening and closing.
Node PopupTemplates::AddFrame(Node root, WindowControl& window, float extraHeight) {
  const kit::Theme& theme = Theme();
  // This is the group AddCanvas made, so AddCanvas must have run on this root.
  auto& group = root.Get<engine::CanvasGroup>();
  // The height for the shortest text. A message window passes 410, so its panel starts at 120 +
  // 410 = 530.
  Node panel = root.PanelWithBackdrop(kit::Centre({0, 0}, {kPanelWidth, kMinTextHeight + extraHeight}),
                                      theme.colours.panel, theme.colours.backdrop);
  panel.Image("Accent", kit::TopStretch({0, 0}, {0, 8}), theme.colours.accent);
  panel.Label("Title", kit::TopStretch({0, -kPad}, {-2 * kPad, kTitleHeight}), theme.Title()).Bind(window.titleText);
  panel.Label("Text", kit::TopStretch({0, -kTextTop}, {-2 * kPad, kMinTextHeight}), theme.Body())
      .Bind(window.tipTextText);
  panel.Bind(window.panel);
  // The window needs these numbers to size the panel again once its text has wrapped.
  window.panelExtraHeight = extraHeight;
  window.minTextHeight = kMinTextHeight;

  // Opening: the window fades in while the panel grows to its size.
  TweenInfo& fadeIn = root.FadeIn(group, kOpenSeconds);
  // The opening tweens play by themselves; the fade-out is left without autoPlay and waits for the
  // submit trigger.
  fadeIn.autoPlay = true;
  panel.ScaleIn(panel.rect(), theme.motion.openScale, kOpenSeconds).autoPlay = true;
  // Closing: no more touches, a fade out, then the window object goes.
  TweenInfo& fadeOut = root.FadeOut(group, kCloseSeconds);
  auto& submit = root.Add<EventTrigger>();
  window.submitEvent = submit;
  EventTrigger::Trigger now;
  // Comes first, so that a second press cannot reach a button while the window fades.
  kit::Listen(now.events, group, [](engine::CanvasGroup& g) { g.SetBlocksRaycasts(false); });
  // Ends the opening before the closing starts: both tweens drive the same group, and a window can
  // be submitted within its first 0.2 seconds.
  kit::Listen(now.events, fadeIn, &TweenInfo::Over);
  kit::Listen(now.events, fadeOut, &TweenInfo::Play);
  EventTrigger::Trigger gone;
  // 0.15 + 0.05 = 0.2 seconds, because the object must outlast the fade-out that runs on it.
  gone.offset = kCloseSeconds + 0.05f;
  kit::Listen(gone.events, root.object(), [](GameObject& self) { engine::Destroy(&self); });
  // The list takes copies, so both triggers must be complete before this line.
  submit.triggers = {now, gone};
  return panel;
}

// The group's x is left to the window, which sets it with SpendMoneyDisplay::ChangeX. Take an icon
// offset of 84, a before text 100 wide and an after text 80 wide. The icon sits at 265 - 84 - 100
// = 81 and the after text ends at 361 + 80 = 441. ChangeX gives (281 - 81 - 80) / 2 = 60, so the
// whole runs from 141 to 501, with its middle at 321.
PopupTemplates::BalanceChange PopupTemplates::AddBalanceChange(
    Node row, const std::string& changeName, std::initializer_list<std::pair<const char*, engine::Color>> icons,
    const std::string& beforeName, const std::string& afterName) {
  const kit::Theme& theme = Theme();
  const kit::TextStyle number = theme.Plain(52).OneLine();
  // The shift is (281 + 361) / 2 = 321 to the left, which brings the point the display centres on
  // to the middle of the row.
  Node centre = row.Child(
      "Centre", kit::Centre({-(SpendMoneyDisplay::kChangeRight + kAfterLeft) * 0.5f, 0}, {0, kBalanceHeight}));
  Node change = centre.Child(changeName, kit::Centre({0, 0}, {0, kBalanceHeight}));
  // The icons lie on one another; the window shows the one of its currency.
  for (const auto& [name, colour] : icons) change.Image(name, kit::Left({0, 0}, {64, 64}), colour);
  // The pivot on the right edge holds the end of the text at 265, so a longer number grows to the
  // left, towards the icon.
  Node before =
      change.Label(beforeName, kit::Left({SpendMoneyDisplay::kIconRight, 0}, {400, kBalanceHeight}).Pivot({1, 0.5f}),
                   number.Align(engine::TextAnchor::MiddleRight));
  change.Image("Arrow", kit::Left({SpendMoneyDisplay::kChangeRight, 0}, {kArrowWidth, 8}), theme.colours.dim);
  Node after = change.Label(afterName, kit::Left({kAfterLeft, 0}, {400, kBalanceHeight}),
                            number.Align(engine::TextAnchor::MiddleLeft));
  return {change, before, after};
}

namespace {

template <class Window>
Window& BuildWindow(Node root, float extraHeight, Node& panel) {
  PopupTemplates::AddCanvas(root);
  auto& window = root.Add<Window>();
  panel = PopupTemplates::AddFrame(root, window, extraHeight);
  return window;
}

void BuildMessage(GameObject& object) {
  // Only a first value: BuildWindow replaces it with the real panel.
  Node panel(object);
  // There is no middle row, so the extra height is 180 + 40 + 130 + 60 = 410.
  auto& window = BuildWindow<WindowControl>(Node(object), kTextTop + kGap + kButtonHeight + kButtonsBottom, panel);
  PopupTemplates::AddButton(PopupTemplates::ButtonRow(panel, "Buttons"), "Confirm", 0, 360, Theme().Accent(),
                            PopupTemplates::Label("popup.confirm", "OK"))
      .OnClick(window, [](WindowControl& w) { w.Submit(1); });
}

void BuildConfirm(GameObject& object) {
  Node panel(object);
  auto& window = BuildWindow<WindowControl>(Node(object), kTextTop + kGap + kButtonHeight + kButtonsBottom, panel);
  PopupTemplates::AddCancelAndConfirm(PopupTemplates::ButtonRow(panel, "Buttons"), window);
}

Node AddField(Node panel, int fontSize) {
  return panel.Field("InputField", kit::BottomStretch({0, kRowBottom}, {-2 * kPad, kFieldHeight}),
                     Theme().Field(fontSize));
}

void BuildInput(GameObject& object) {
  Node panel(object);
  // The field adds its height and a gap: 180 + 40 + 120 + 40 + 130 + 60 = 570, or a panel of 690
  // with the shortest text.
  auto& window = BuildWindow<InputWindowControl>(Node(object), WithRow(kFieldHeight), panel);
  AddField(panel, 44).Bind(window.inputField).Find("Placeholder").Bind(window.placeholder);
  // The Submit without an argument sends the field's text; Submit(int32_t) would send the empty
  // text.
  const auto confirm = [](InputWindowControl& w) { w.Submit(); };
  Node without = PopupTemplates::ButtonRow(panel, "NoCancelButton").Bind(window.noCancelButton);
  PopupTemplates::AddButton(without, "Confirm", 0, 360, Theme().Accent(), PopupTemplates::Label("popup.confirm", "OK"))
      .OnClick(window, confirm);
  // Starts hidden, so that one row shows until SetWindow chooses by hasCancelButton.
  Node with = PopupTemplates::ButtonRow(panel, "WithCancelButton").Active(false).Bind(window.withCancelButton);
  PopupTemplates::AddButton(with, "Cancel", -195, 340, Theme().Quiet(), PopupTemplates::Label("popup.cancel", "Cancel"))
      .OnClick(window, [](InputWindowControl& w) { w.Submit(0); });
  PopupTemplates::AddButton(with, "Confirm", 195, 340, Theme().Accent(), PopupTemplates::Label("popup.confirm", "OK"))
      .OnClick(window, confirm);
}

// A window for a code typed in one centred line; confirm can be pressed once the code is complete.
template <class Window>
void BuildCodeWindow(GameObject& object, int fontSize) {
  Node panel(object);
  auto& window = BuildWindow<Window>(Node(object), WithRow(kFieldHeight), panel);
  Node field = AddField(panel, fontSize).Bind(window.inputField);
  field.Find("Text").Get<engine::Text>().SetAlignment(engine::TextAnchor::MiddleCenter);
  field.Find("Placeholder").Active(false);
  Node row = PopupTemplates::ButtonRow(panel, "Buttons");
  PopupTemplates::AddButton(row, "Cancel", -195, 340, Theme().Quiet(), PopupTemplates::Label("popup.cancel", "Cancel"))
      .OnClick(window, [](Window& w) { w.Submit(0); });
  Node confirm = PopupTemplates::AddButton(row, "Confirm", 195, 340, Theme().Accent(),
                                           PopupTemplates::Label("popup.confirm", "OK"))
                     .OnClick(window, [](Window& w) { w.Submit(); })
                     .Bind(window.confirmButton);
  // Nothing is typed yet: the code is not complete.
  confirm.Get<engine::Button>().SetInteractable(false);
}

void BuildSpendMoney(GameObject& object) {
  const kit::Theme& theme = Theme();
  Node panel(object);
  auto& window = BuildWindow<SpendMoneyWindowControl>(Node(object), WithRow(PopupTemplates::kBalanceHeight), panel);
  Node row = panel.Child("Money", kit::BottomStretch({0, kRowBottom}, {-2 * kPad, PopupTemplates::kBalanceHeight}));
  const engine::Color coin = theme.colours.coin;
  const engine::Color dot = theme.colours.dot;
  row.Image("CoinBar", kit::Fill(), {coin.r, coin.g, coin.b, 0.12f}).Bind(window.coinBar);
  row.Image("DotBar", kit::Fill(), {dot.r, dot.g, dot.b, 0.12f}).Bind(window.dotBar);
  // Find looks the icons up by the names given here, so both places must change together.
  const PopupTemplates::BalanceChange change = PopupTemplates::AddBalanceChange(
      row, "DotChange", {{"CoinIcon", coin}, {"DotIcon", dot}}, "MoneyBefore", "MoneyAfter");
  change.change.Bind(window.dotChange);
  change.change.Find("CoinIcon").Bind(window.coinIcon);
  change.change.Find("DotIcon").Bind(window.dotIcon);
  change.before.Bind(window.moneyBeforeText);
  change.after.Bind(window.moneyAfterText);
  window.iconMoveOffset = PopupTemplates::kIconMoveOffset;
  // The returned confirm button is bound so that RefreshDisplay can disable it when the balance is
  // short.
  PopupTemplates::AddCancelAndConfirm(PopupTemplates::ButtonRow(panel, "Buttons"), window).Bind(window.confirmButton);
}

}  // namespace

// WindowCanvasControl::Install calls this; a key must be registered before a window is opened by
// it.
void PopupTemplates::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kMessage, BuildMessage);
  templates.Register(kConfirm, BuildConfirm);
  templates.Register(kInput, BuildInput);
  templates.Register(kSpendMoney, BuildSpendMoney);
  // The code windows share one builder and differ in window class and font size.
  templates.Register(kTransferCode, [](GameObject& root) { BuildCodeWindow<InputTransCodeWindowControl>(root, 56); });
  templates.Register(kGiftCode, [](GameObject& root) { BuildCodeWindow<InputGiftCodeWindowControl>(root, 52); });
}

}  // namespace qylvane
