#include "ui/popups/popup_templates.h"

#include <string>

#include "core/text/multi_language_service.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
#include "engine/ui/text.h"
#include "ui/events/event_trigger.h"
#include "ui/popups/input_gift_code_window_control.h"
#include "ui/popups/input_trans_code_window_control.h"
#include "ui/popups/input_window_control.h"
#include "ui/popups/popup_palette.h"
#include "ui/popups/spend_money_display.h"
#include "ui/popups/spend_money_window_control.h"
#include "ui/popups/window_control.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::parts::AddImage;
using engine::parts::AddText;
using engine::parts::Child;
using engine::parts::Place;

using namespace palette;

constexpr float kPad = PopupTemplates::kPad;
constexpr float kTitleHeight = PopupTemplates::kTitleHeight;
constexpr float kTextTop = PopupTemplates::kTextTop;
constexpr float kGap = PopupTemplates::kGap;
constexpr float kButtonHeight = PopupTemplates::kButtonHeight;
constexpr float kButtonsBottom = PopupTemplates::kButtonsBottom;
constexpr float kMinTextHeight = PopupTemplates::kMinTextHeight;

}  // namespace

std::string PopupTemplates::Label(const char* key, const char* fallback) {
  const auto& texts = MultiLanguageService::Current().texts();
  return texts.find(key) != texts.end() ? MultiLanguageService::GetLocaleText(key) : std::string(fallback);
}

engine::Button& PopupTemplates::AddButton(GameObject& parent, const std::string& name, float x, float width,
                                          Color color, const std::string& label) {
  GameObject& object = Child(parent, name);
  Place(object, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {width, kButtonHeight});
  engine::Image& image = AddImage(object, color, true);
  auto& button = object.AddComponent<engine::Button>();
  button.targetGraphic = image;
  button.normalColor = color;
  button.disabledColor = kDisabled;
  GameObject& text = Child(object, "Label");
  Place(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddText(text, 44, engine::TextAnchor::MiddleCenter, kText).SetText(label);
  return button;
}

GameObject& PopupTemplates::ButtonRow(GameObject& panel, const std::string& name) {
  GameObject& row = Child(panel, name);
  Place(row, {0, 0}, {1, 0}, {0.5f, 0}, {0, kButtonsBottom}, {0, kButtonHeight});
  return row;
}

namespace {

TweenInfo& AddTween(GameObject& object, engine::Component& target, TweenInfo::TweenType type, float duration) {
  auto& tween = object.AddComponent<TweenInfo>();
  tween.targetComponent = &target;
  tween.tweenType = type;
  tween.duration = duration;
  tween.easeType = TweenInfo::EaseType::OutCubic;
  return tween;
}

struct Frame {
  GameObject* root = nullptr;
  GameObject* panel = nullptr;
};

}  // namespace

void PopupTemplates::AddCanvas(GameObject& root) {
  engine::parts::ScreenCanvas(root, kSortOrder, 0.5f);
  root.AddComponent<engine::CanvasGroup>().SetAlpha(0);
}

// The backdrop, panel, title and text of every window, and its opening and closing.
GameObject& PopupTemplates::AddFrame(GameObject& root, WindowControl& window, float extraHeight) {
  auto& group = *root.GetComponent<engine::CanvasGroup>();

  GameObject& backdrop = Child(root, "Backdrop");
  Place(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(backdrop, kBackdrop, true);

  GameObject& panel = Child(root, "Panel");
  engine::RectTransform& panelRect = Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                           {PopupTemplates::kPanelWidth, kMinTextHeight + extraHeight});
  AddImage(panel, kPanel, true);
  GameObject& accent = Child(panel, "Accent");
  Place(accent, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 8});
  AddImage(accent, kAccent, false);

  GameObject& title = Child(panel, "Title");
  Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -kPad}, {-2 * kPad, kTitleHeight});
  window.titleText = AddText(title, 56, engine::TextAnchor::MiddleCenter, kText);
  GameObject& body = Child(panel, "Text");
  Place(body, {0, 1}, {1, 1}, {0.5f, 1}, {0, -kTextTop}, {-2 * kPad, kMinTextHeight});
  window.tipTextText = AddText(body, 40, engine::TextAnchor::MiddleCenter, kDim);
  window.panel = panelRect;
  window.panelExtraHeight = extraHeight;
  window.minTextHeight = kMinTextHeight;

  // Opening: the window fades in while the panel grows to its size.
  TweenInfo& fadeIn = AddTween(root, group, TweenInfo::TweenType::GroupFade, PopupTemplates::kOpenSeconds);
  fadeIn.useFixedStartValue = true;
  fadeIn.fixedStart = {0, 0, 0, 0};
  fadeIn.target = 1;
  fadeIn.autoPlay = true;
  TweenInfo& grow = AddTween(panel, panelRect, TweenInfo::TweenType::Scale, PopupTemplates::kOpenSeconds);
  grow.useFixedStartValue = true;
  grow.fixedStart = {0.92f, 0.92f, 1, 0};
  grow.target3 = {1, 1, 1};
  grow.autoPlay = true;
  // Closing: no more touches, a fade out, then the window object goes.
  TweenInfo& fadeOut = AddTween(root, group, TweenInfo::TweenType::GroupFade, PopupTemplates::kCloseSeconds);
  fadeOut.target = 0;
  auto& submit = root.AddComponent<EventTrigger>();
  window.submitEvent = submit;
  engine::Ref<GameObject> self(&root);
  engine::Ref<engine::CanvasGroup> groupRef(&group);
  engine::Ref<TweenInfo> in(&fadeIn);
  engine::Ref<TweenInfo> out(&fadeOut);
  EventTrigger::Trigger now;
  now.events.AddListener([groupRef, in, out] {
    if (groupRef) groupRef->SetBlocksRaycasts(false);
    if (in) in->Over();
    if (out) out->Play();
  });
  EventTrigger::Trigger gone;
  gone.offset = PopupTemplates::kCloseSeconds + 0.05f;
  gone.events.AddListener([self] {
    if (self) engine::Destroy(self.Get());
  });
  submit.triggers = {now, gone};

  return panel;
}

namespace {

template <class Window>
Window& BuildWindow(GameObject& root, float extraHeight, Frame& frame) {
  PopupTemplates::AddCanvas(root);
  auto& window = root.AddComponent<Window>();
  frame.root = &root;
  frame.panel = &PopupTemplates::AddFrame(root, window, extraHeight);
  return window;
}

template <class Window>
void Bind(engine::Button& button, Window& window, int32_t result) {
  engine::Ref<Window> ref(&window);
  button.onClick().AddListener([ref, result] {
    if (ref) ref->Submit(result);
  });
}

void BuildMessage(GameObject& root) {
  Frame frame;
  auto& window = BuildWindow<WindowControl>(root, kTextTop + kGap + kButtonHeight + kButtonsBottom, frame);
  GameObject& row = PopupTemplates::ButtonRow(*frame.panel, "Buttons");
  Bind(PopupTemplates::AddButton(row, "Confirm", 0, 360, kAccent, PopupTemplates::Label("popup.confirm", "OK")), window,
       1);
}

void BuildConfirm(GameObject& root) {
  Frame frame;
  auto& window = BuildWindow<WindowControl>(root, kTextTop + kGap + kButtonHeight + kButtonsBottom, frame);
  GameObject& row = PopupTemplates::ButtonRow(*frame.panel, "Buttons");
  Bind(PopupTemplates::AddButton(row, "Cancel", -195, 340, kQuiet, PopupTemplates::Label("popup.cancel", "Cancel")),
       window, 0);
  Bind(PopupTemplates::AddButton(row, "Confirm", 195, 340, kAccent, PopupTemplates::Label("popup.confirm", "OK")),
       window, 1);
}

constexpr float kFieldHeight = 120;
constexpr float kFieldBottom = kButtonsBottom + kButtonHeight + kGap;

engine::InputField& AddField(GameObject& panel, const std::string& name, int fontSize, engine::Text** placeholderOut) {
  GameObject& object = Child(panel, name);
  Place(object, {0, 0}, {1, 0}, {0.5f, 0}, {0, kFieldBottom}, {-2 * kPad, kFieldHeight});
  AddImage(object, kField, true);
  auto& field = object.AddComponent<engine::InputField>();
  GameObject& placeholder = Child(object, "Placeholder");
  Place(placeholder, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0});
  engine::Text& placeholderText =
      AddText(placeholder, fontSize, engine::TextAnchor::MiddleLeft, {0.45f, 0.48f, 0.55f, 1});
  placeholderText.SetWrap(false);
  field.placeholder = placeholderText;
  if (placeholderOut) *placeholderOut = &placeholderText;
  GameObject& text = Child(object, "Text");
  Place(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0});
  field.textComponent = AddText(text, fontSize, engine::TextAnchor::MiddleLeft, kText);
  GameObject& caret = Child(text, "Caret");
  Place(caret, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {4, fontSize * 1.2f});
  field.caret = AddImage(caret, kText, false);
  return field;
}

void BuildInput(GameObject& root) {
  Frame frame;
  auto& window = BuildWindow<InputWindowControl>(
      root, kTextTop + kGap + kFieldHeight + kGap + kButtonHeight + kButtonsBottom, frame);
  engine::Text* placeholder = nullptr;
  window.inputField = AddField(*frame.panel, "InputField", 44, &placeholder);
  window.placeholder = placeholder;
  engine::Ref<InputWindowControl> ref(&window);
  const auto confirmTo = [ref](engine::Button& button) {
    button.onClick().AddListener([ref] {
      if (ref) ref->Submit();
    });
  };
  GameObject& without = PopupTemplates::ButtonRow(*frame.panel, "NoCancelButton");
  confirmTo(
      PopupTemplates::AddButton(without, "Confirm", 0, 360, kAccent, PopupTemplates::Label("popup.confirm", "OK")));
  GameObject& with = PopupTemplates::ButtonRow(*frame.panel, "WithCancelButton");
  with.SetActive(false);
  Bind(PopupTemplates::AddButton(with, "Cancel", -195, 340, kQuiet, PopupTemplates::Label("popup.cancel", "Cancel")),
       window, 0);
  confirmTo(
      PopupTemplates::AddButton(with, "Confirm", 195, 340, kAccent, PopupTemplates::Label("popup.confirm", "OK")));
  window.noCancelButton = without;
  window.withCancelButton = with;
}

void BuildTransferCode(GameObject& root) {
  Frame frame;
  auto& window = BuildWindow<InputTransCodeWindowControl>(
      root, kTextTop + kGap + kFieldHeight + kGap + kButtonHeight + kButtonsBottom, frame);
  engine::InputField& field = AddField(*frame.panel, "InputField", 56, nullptr);
  field.textComponent->SetAlignment(engine::TextAnchor::MiddleCenter);
  field.placeholder->gameObject().SetActive(false);
  window.inputField = field;
  GameObject& row = PopupTemplates::ButtonRow(*frame.panel, "Buttons");
  Bind(PopupTemplates::AddButton(row, "Cancel", -195, 340, kQuiet, PopupTemplates::Label("popup.cancel", "Cancel")),
       window, 0);
  engine::Button& confirm =
      PopupTemplates::AddButton(row, "Confirm", 195, 340, kAccent, PopupTemplates::Label("popup.confirm", "OK"));
  // Nothing is typed yet: the code is not complete.
  confirm.SetInteractable(false);
  engine::Ref<InputTransCodeWindowControl> ref(&window);
  confirm.onClick().AddListener([ref] {
    if (ref) ref->Submit();
  });
  window.confirmButton = confirm;
}

void BuildGiftCode(GameObject& root) {
  Frame frame;
  auto& window = BuildWindow<InputGiftCodeWindowControl>(
      root, kTextTop + kGap + kFieldHeight + kGap + kButtonHeight + kButtonsBottom, frame);
  engine::InputField& field = AddField(*frame.panel, "InputField", 52, nullptr);
  field.textComponent->SetAlignment(engine::TextAnchor::MiddleCenter);
  field.placeholder->gameObject().SetActive(false);
  window.inputField = field;
  GameObject& row = PopupTemplates::ButtonRow(*frame.panel, "Buttons");
  Bind(PopupTemplates::AddButton(row, "Cancel", -195, 340, kQuiet, PopupTemplates::Label("popup.cancel", "Cancel")),
       window, 0);
  engine::Button& confirm =
      PopupTemplates::AddButton(row, "Confirm", 195, 340, kAccent, PopupTemplates::Label("popup.confirm", "OK"));
  confirm.SetInteractable(false);
  engine::Ref<InputGiftCodeWindowControl> ref(&window);
  confirm.onClick().AddListener([ref] {
    if (ref) ref->Submit();
  });
  window.confirmButton = confirm;
}

constexpr float kMoneyHeight = 110;

void BuildSpendMoney(GameObject& root) {
  Frame frame;
  auto& window = BuildWindow<SpendMoneyWindowControl>(
      root, kTextTop + kGap + kMoneyHeight + kGap + kButtonHeight + kButtonsBottom, frame);
  GameObject& row = Child(*frame.panel, "Money");
  Place(row, {0, 0}, {1, 0}, {0.5f, 0}, {0, kFieldBottom}, {-2 * kPad, kMoneyHeight});
  GameObject& coinBar = Child(row, "CoinBar");
  Place(coinBar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(coinBar, {kCoin.r, kCoin.g, kCoin.b, 0.12f}, false);
  GameObject& dotBar = Child(row, "DotBar");
  Place(dotBar, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(dotBar, {kDot.r, kDot.g, kDot.b, 0.12f}, false);
  window.coinBar = coinBar;
  window.dotBar = dotBar;

  // The change: icon, balance before, an arrow and the balance after. The display's formulas move the
  // icons and the group so that the whole stays centred on one point of the group's space, whatever
  // the widths of the numbers; that point sits on the row's centre.
  constexpr float kArrowWidth = 60;
  constexpr float kAfterLeft = SpendMoneyDisplay::kChangeRight + kArrowWidth + 20;
  GameObject& centre = Child(row, "Centre");
  Place(centre, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-(SpendMoneyDisplay::kChangeRight + kAfterLeft) * 0.5f, 0},
        {0, kMoneyHeight});
  GameObject& change = Child(centre, "DotChange");
  window.dotChange = Place(change, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, kMoneyHeight});
  window.iconMoveOffset = 84;
  GameObject& coinIcon = Child(change, "CoinIcon");
  window.coinIcon = Place(coinIcon, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {64, 64});
  AddImage(coinIcon, kCoin, false);
  GameObject& dotIcon = Child(change, "DotIcon");
  window.dotIcon = Place(dotIcon, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {64, 64});
  AddImage(dotIcon, kDot, false);
  GameObject& before = Child(change, "MoneyBefore");
  Place(before, {0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {SpendMoneyDisplay::kIconRight, 0}, {400, kMoneyHeight});
  window.moneyBeforeText = AddText(before, 52, engine::TextAnchor::MiddleRight, kText);
  window.moneyBeforeText->SetWrap(false);
  GameObject& arrow = Child(change, "Arrow");
  Place(arrow, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {SpendMoneyDisplay::kChangeRight, 0}, {kArrowWidth, 8});
  AddImage(arrow, kDim, false);
  GameObject& after = Child(change, "MoneyAfter");
  Place(after, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kAfterLeft, 0}, {400, kMoneyHeight});
  window.moneyAfterText = AddText(after, 52, engine::TextAnchor::MiddleLeft, kText);
  window.moneyAfterText->SetWrap(false);

  GameObject& buttons = PopupTemplates::ButtonRow(*frame.panel, "Buttons");
  Bind(PopupTemplates::AddButton(buttons, "Cancel", -195, 340, kQuiet, PopupTemplates::Label("popup.cancel", "Cancel")),
       window, 0);
  engine::Button& confirm =
      PopupTemplates::AddButton(buttons, "Confirm", 195, 340, kAccent, PopupTemplates::Label("popup.confirm", "OK"));
  Bind(confirm, window, 1);
  window.confirmButton = confirm;
}

}  // namespace

void PopupTemplates::Register() {
  engine::Templates& templates = engine::Templates::Current();
  templates.Register(kMessage, BuildMessage);
  templates.Register(kConfirm, BuildConfirm);
  templates.Register(kInput, BuildInput);
  templates.Register(kSpendMoney, BuildSpendMoney);
  templates.Register(kTransferCode, BuildTransferCode);
  templates.Register(kGiftCode, BuildGiftCode);
}

}  // namespace qylvane
