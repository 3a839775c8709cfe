/*
 * Builds the account window in code on a given object: seven pages, the tweens that resize the
 * window and fade the pages, the user centre with its three forms, and a notice popup. `Build`
 * holds the object inactive while the helpers add nodes and hand the finished controls to
 * `KlSdkControl`, whose lists are filled by position. The pages must come before the states,
 * because the fades are made by walking the panels already stored.
 */
#include "online/account/account_window_template.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "online/account/account_rules.h"
#include "online/account/account_toggle.h"
#include "online/account/auto_rotate.h"
#include "online/account/cancellation.h"
#include "online/account/change_email.h"
#include "online/account/change_password.h"
#include "online/account/kl_sdk_control.h"
#include "online/account/multi_language.h"
#include "online/account/multi_language_text.h"
#include "online/account/user_center.h"
#include "ui/fast_tween/tween_info.h"
#include "ui/fast_tween/tween_state_control.h"
#include "ui/kit/node.h"
#include "ui/kit/theme.h"

namespace qylvane::account {

namespace {

using engine::Color;
using engine::GameObject;
using kit::Node;

const kit::Theme& Theme() { return kit::Theme::Game(); }

constexpr float kPad = 60;
constexpr float kRow = 120;
// Leaves 60 units free on each side of the window. A centred row of this width runs from `-kInner
// / 2` to `kInner / 2`, the limits from which the x offsets below are worked out.
constexpr float kInner = AccountWindowTemplate::kWindowWidth - 2 * kPad;

// A rectangle hanging from the parent's top centre: x from the centre, y down from the top edge.
kit::Rect Top(float x, float y, float width, float height) { return kit::Top({x, -y}, {width, height}); }

// The window's texts are keys of its own text table (MultiLanguageText).
engine::Text& Localised(Node label) {
  engine::Text& text = label.Get<engine::Text>();
  label.Add<MultiLanguageText>().text = text;
  return text;
}

engine::Text& Label(Node parent, const std::string& name, const std::string& key, float y, int fontSize, Color color,
                    engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter) {
  return Localised(parent.Label(name, Top(0, y, kInner, fontSize * 1.6f), {fontSize, color, anchor}, key));
}

struct MadeButton {
  engine::Button* button = nullptr;
  engine::Text* label = nullptr;
};

// The caption is reached through the child named "Label", so this depends on the kit using that
// name. The font size is 42 whatever the button's size.
MadeButton AddButton(Node parent, const std::string& name, const std::string& key, float x, float y, float width,
                     const kit::ButtonStyle& style, float height = kRow) {
  Node button = parent.Button(name, Top(x, y, width, height), style.LabelSize(42), key);
  return {&button.Get<engine::Button>(), &Localised(button.Find("Label"))};
}

// The x offset keeps the left edge in place when a field is narrower than the row: at `kInner -
// 340` it is -170, and the field still begins at `-kInner / 2`.
engine::InputField& AddField(Node parent, const std::string& name, const std::string& placeholderKey, float y,
                             float width = kInner) {
  kit::FieldStyle style = Theme().Field(42);
  style.text = style.text.OneLine();
  style.caretHeight = 50;
  Node field = parent.Field(name, Top((width - kInner) / 2, y, width, kRow), style, placeholderKey);
  Localised(field.Find("Placeholder"));
  return field.Get<engine::InputField>();
}

// A page of the window: its root fills the window below the close button.
Panel NewPage(Node window, int index, const std::string& title) {
  Panel panel;
  Node root = window.Child("Page" + std::to_string(index), kit::Fill(), false);
  panel.root = &root.object();
  // The title goes in first and is text 0, so on a page that calls `Hint` next the hint is text 1
  // and further texts start at 2.
  panel.texts.emplace_back(&Label(root, "Title", title, kPad, 56, Theme().colours.text));
  return panel;
}

void Hint(Panel& panel, const std::string& key, float y) {
  panel.texts.emplace_back(&Label(Node(*panel.root), "Hint", key, y, 36, Theme().colours.dim));
}

// Pages are pushed in order from 0 to 6, so a page's number is its index in `kl.panels`. Fields,
// buttons and texts are positional too: a control inserted in the middle shifts those after it.
// Each panel is pushed after its last control, since `push_back` copies it and later additions to
// the local would not reach the list.
void BuildPages(KlSdkControl& kl, Node window) {
  const kit::Theme& theme = Theme();
  const kit::ButtonStyle quiet = theme.Quiet();
  const kit::ButtonStyle accent = theme.Accent();

  // 0 waiting
  Panel waiting = NewPage(window, 0, "请稍候");
  Node(*waiting.root).Image("Spinner", kit::Centre({0, 0}, {96, 96}), theme.colours.text).Add<AutoRotate>().speed =
      -270;
  kl.panels.push_back(waiting);

  // 1 e-mail
  Panel email = NewPage(window, 1, "邮箱");
  Node emailPage(*email.root);
  Hint(email, "请输入邮箱地址", 170);
  email.inputFields.emplace_back(&AddField(emailPage, "Email", "请输入邮箱地址", 260));
  email.inputFields.back()->SetCharacterLimit(AccountRules::kMaxEmailLength);
  // The box is 80 wide with its centre 40 in from the row's left end, so it lines up with the
  // fields. The toggle sits on the box, not on the text beside it.
  Node toggleObject = emailPage.Image("PolicyToggle", Top(-kInner / 2 + 40, 430, 80, 80), theme.colours.field, true);
  auto& toggle = toggleObject.Add<AccountToggle>();
  // Starts hidden to agree with `AccountToggle`, whose flag starts false and which touches the
  // mark only in `SetIsOn`. The anchors cover the middle 48 by 48 of the 80 by 80 box.
  toggleObject.Image("Checkmark", kit::Rect::Anchors({0.2f, 0.2f}, {0.8f, 0.8f}), theme.colours.accent)
      .Active(false)
      .Bind(toggle.checkmark);
  kl.policyToggle = toggle;
  Localised(emailPage.Label("PolicyText", Top(60, 430, kInner - 120, 80),
                            theme.Plain(30).Colour(theme.colours.dim).Align(engine::TextAnchor::MiddleLeft),
                            "我已阅读并同意隐私政策"));
  email.buttons.emplace_back(AddButton(emailPage, "PrivacyPolicy", "隐私政策", 0, 560, kInner, quiet).button);
  email.buttons.emplace_back(AddButton(emailPage, "Next", "下一步", 0, 860, kInner, accent).button);
  kl.panels.push_back(email);

  // 2 password login
  Panel password = NewPage(window, 2, "密码登录");
  Node passwordPage(*password.root);
  Hint(password, "请输入密码", 170);
  password.inputFields.emplace_back(&AddField(passwordPage, "Password", "密码", 260));
  // The switch to the other login is button 0 here but button 1 on the code page, where resend
  // comes first.
  password.buttons.emplace_back(AddButton(passwordPage, "ToCode", "验证码登录", 0, 430, kInner, quiet).button);
  password.buttons.emplace_back(AddButton(passwordPage, "Login", "登录", 0, 860, kInner, accent).button);
  kl.panels.push_back(password);

  // 3 code login: text 2 is the resend button's label.
  Panel code = NewPage(window, 3, "验证码登录");
  Node codePage(*code.root);
  Hint(code, "验证码", 170);
  // The field gives up 340 units on the right: 300 for the resend button, centred 150 in from the
  // row's end, and a gap of 40. The registration and safety pages divide the row the same way.
  code.inputFields.emplace_back(&AddField(codePage, "Code", "验证码", 260, kInner - 340));
  MadeButton resend = AddButton(codePage, "Resend", "发送验证码", kInner / 2 - 150, 260, 300, quiet);
  code.texts.emplace_back(resend.label);
  code.buttons.emplace_back(resend.button);
  code.buttons.emplace_back(AddButton(codePage, "ToPassword", "密码登录", 0, 430, kInner, quiet).button);
  code.buttons.emplace_back(AddButton(codePage, "Login", "登录", 0, 860, kInner, accent).button);
  kl.panels.push_back(code);

  // 4 registration
  Panel registration = NewPage(window, 4, "注册");
  Node registrationPage(*registration.root);
  Hint(registration, "验证码", 170);
  registration.inputFields.emplace_back(&AddField(registrationPage, "Code", "验证码", 260, kInner - 340));
  MadeButton again = AddButton(registrationPage, "Resend", "发送验证码", kInner / 2 - 150, 260, 300, quiet);
  registration.texts.emplace_back(again.label);
  registration.inputFields.emplace_back(&AddField(registrationPage, "Password", "密码", 420));
  registration.inputFields.emplace_back(&AddField(registrationPage, "PasswordAgain", "再次输入密码", 580));
  registration.buttons.emplace_back(again.button);
  registration.buttons.emplace_back(AddButton(registrationPage, "Register", "注册", 0, 860, kInner, accent).button);
  kl.panels.push_back(registration);

  // 5 user centre: text 0 is the address.
  Panel centre;
  // Made without `NewPage`, which would put the title at text 0. That place belongs to the address
  // here, and the title is shown but not listed.
  Node centreRoot = window.Child("Page5", kit::Fill(), false);
  centre.root = &centreRoot.object();
  centre.texts.emplace_back(&Label(centreRoot, "Email", "", 170, 44, theme.colours.text));
  Label(centreRoot, "Title", "账号中心", kPad, 56, theme.colours.text);
  // The arrays run in step: entry i gives one button's caption key and its object name, and i is
  // also its index in `buttons`.
  const char* actions[] = {"修改邮箱", "修改密码", "隐私政策", "注销账号", "退出登录"};
  const char* names[] = {"ChangeEmail", "ChangePassword", "PrivacyPolicy", "DeleteAccount", "Logout"};
  // Rows step by 150, so the tops lie at 280, 430, 580, 730 and 880. The style goes by index, 3
  // for deleting the account and 4 for logging out, so reordering the arrays means changing these
  // numbers as well.
  for (int i = 0; i < 5; ++i)
    centre.buttons.emplace_back(AddButton(centreRoot, names[i], actions[i], 0, 280 + i * 150.0f, kInner,
                                          i == 3 ? theme.Danger() : (i == 4 ? accent : quiet))
                                    .button);
  kl.panels.push_back(centre);

  // 6 safety check
  Panel safety = NewPage(window, 6, "安全验证");
  Node safetyPage(*safety.root);
  Hint(safety, "验证码", 170);
  safety.inputFields.emplace_back(&AddField(safetyPage, "Code", "验证码", 260, kInner - 340));
  MadeButton resendSafety = AddButton(safetyPage, "Resend", "发送验证码", kInner / 2 - 150, 260, 300, quiet);
  safety.texts.emplace_back(resendSafety.label);
  // Two buttons share the row. Each is `kInner / 2 - 20` wide and centred `kInner / 4 + 10` from
  // the middle, so their outer edges meet the row's ends and 40 units stay free between them. By
  // position the buttons are back 0, resend 1 and confirm 2.
  safety.buttons.emplace_back(
      AddButton(safetyPage, "Back", "返回", -kInner / 4 - 10, 860, kInner / 2 - 20, quiet).button);
  safety.buttons.emplace_back(resendSafety.button);
  safety.buttons.emplace_back(
      AddButton(safetyPage, "Confirm", "确认", kInner / 4 + 10, 860, kInner / 2 - 20, accent).button);
  kl.panels.push_back(safety);
}

Node CentrePanel(Node parent, const std::string& name, float height, bool active = true) {
  return parent
      .Image(name, kit::Centre({0, 0}, {AccountWindowTemplate::kWindowWidth, height}), Theme().colours.panel, true)
      .Active(active);
}

void BuildUserCenter(KlSdkControl& kl, Node root) {
  const kit::Theme& theme = Theme();
  Node object = root.Child("UserCenter", kit::Fill(), false);
  auto& centre = object.Add<UserCenter>();
  centre.group = object.Add<engine::CanvasGroup>();
  kl.userCenter = centre;

  // Hangs from the root rather than from the user centre, so hiding the centre does not hide this
  // prompt.
  Node reLogin = CentrePanel(root, "ReLogin", 420, false);
  Label(reLogin, "Text", "请重新登录", kPad + 40, 48, theme.colours.text);
  // The handler keeps object pointers because the local nodes are gone by the time of a click.
  // Both objects are hidden before the logout, and the control is looked up at that moment, as
  // there may be none.
  AddButton(reLogin, "Confirm", "确认", 0, 240, kInner, theme.Accent())
      .button->onClick()
      .AddListener([reLogin = &reLogin.object(), centreObject = &object.object()] {
        reLogin->SetActive(false);
        centreObject->SetActive(false);
        if (KlSdkControl* live = KlSdkControl::Instance()) live->Logout(false);
      });

  auto page = [&](const char* title, auto& controller, const char* submitKey) {
    Node panel(*controller.gameObject().parent());
    Label(panel, "Title", title, kPad, 56, theme.colours.text);
    controller.submitButton = AddButton(panel, "Submit", submitKey, 0, 700, kInner, theme.Accent()).button;
    controller.reLoginWindow = &reLogin.object();
    controller.center = centre;
  };
  // This button hides the whole user centre, not just the one form.
  auto close = [&](Node panel) {
    AddButton(panel, "Close", "返回", kInner / 2 - 50, 30, 140, theme.Quiet(), 80)
        .button->onClick()
        .AddListener([centreObject = &object.object()] { centreObject->SetActive(false); });
  };

  {
    Node panel = CentrePanel(object, "ChangeEmailPage", 900);
    auto& controller = panel.Add<ChangeEmail>();
    controller.emailInput = AddField(panel, "NewEmail", "新邮箱", 200);
    controller.emailInput->SetCharacterLimit(AccountRules::kMaxEmailLength);
    controller.codeInput = AddField(panel, "Code", "验证码", 360, kInner - 340);
    MadeButton send = AddButton(panel, "SendCode", "发送验证码", kInner / 2 - 150, 360, 300, theme.Quiet());
    controller.countText = send.label;
    controller.countButton = send.button;
    kit::OnClick(*send.button, controller, &ChangeEmail::SendEmailCode);
    page("修改邮箱", controller, "确认");
    close(panel);
    centre.pages.push_back({"change_email", controller});
  }
  {
    Node panel = CentrePanel(object, "ChangePasswordPage", 900);
    auto& controller = panel.Add<ChangePassword>();
    controller.passwordInput = AddField(panel, "Password", "新密码", 200);
    controller.passwordConfirmInput = AddField(panel, "PasswordAgain", "再次输入密码", 360);
    page("修改密码", controller, "确认");
    close(panel);
    centre.pages.push_back({"change_password", controller});
  }
  {
    Node panel = CentrePanel(object, "CancellationPage", 900);
    auto& controller = panel.Add<Cancellation>();
    kit::OnClick(*AddButton(panel, "Policy", "注销须知", 0, 300, kInner, theme.Quiet()).button, controller,
                 &Cancellation::ReadCancellationPolicy);
    page("注销账号", controller, "确认注销");
    // Must follow the `page` call, which sets `submitButton`. The caption is taken as the button's
    // first child, so it has to stay first there.
    controller.button = controller.submitButton;
    controller.buttonText = controller.submitButton->gameObject().children().front()->GetComponent<engine::Text>();
    close(panel);
    centre.pages.push_back({"cancellation", controller});
  }
}

constexpr float kAppearSeconds = 0.12f;
constexpr float kResizeSeconds = 0.2f;
constexpr float kWaitingHeight = 420;

// A state object under `host` holding one tween of the library.
FastTween::TweenInfo& StateTween(Node host, const std::string& name, engine::Component& target,
                                 FastTween::TweenInfo::Kind kind, float duration) {
  // Both uses start as `Move`; the kind set next makes one a height tween and the other a fade.
  // The target value is left to the caller.
  auto& tween = host.Child(name).AddTween<FastTween::TweenInfo>(target, qylvane::TweenInfo::TweenType::Move, duration);
  tween.SetKind(kind);
  return tween;
}

// The window's height per state (the waiting page is short) and each page's fade in and out.
void BuildStates(KlSdkControl& kl, Node window) {
  Node sizes = window.Child("SizeStates");
  auto& sizeControl = sizes.Add<FastTween::TweenStateControl>();
  // One tween per state, pushed in order, so a state's number is the index of its tween. The bound
  // includes `kClosed`, which would otherwise have no height.
  for (int state = 0; state <= KlSdkControl::kClosed; ++state) {
    auto& tween = StateTween(sizes, "Size" + std::to_string(state), window.rect(),
                             FastTween::TweenInfo::Kind::UIWeightHeight, kResizeSeconds);
    tween.target2 = {AccountWindowTemplate::kWindowWidth,
                     state == KlSdkControl::kWaiting ? kWaitingHeight : AccountWindowTemplate::kWindowHeight};
    sizeControl.stateAnimationControllers.emplace_back(&tween.gameObject());
  }
  kl.sizeStateControl = sizeControl;
  // The controls are stored in panel order, so `appearStateControls[i]` belongs to `panels[i]`.
  for (Panel& panel : kl.panels) {
    Node page(*panel.root);
    auto& group = page.Add<engine::CanvasGroup>();
    Node appear = page.Child("AppearStates");
    auto& control = appear.Add<FastTween::TweenStateControl>();
    // Alpha 1 comes first, so in each control index 0 shows the page and index 1 hides it.
    for (float alpha : {1.0f, 0.0f}) {
      auto& tween = StateTween(appear, alpha > 0 ? "Shown" : "Hidden", group, FastTween::TweenInfo::Kind::GroupFade,
                               kAppearSeconds);
      tween.target = alpha;
      control.stateAnimationControllers.emplace_back(&tween.gameObject());
    }
    kl.appearStateControls.emplace_back(control);
  }
}

}  // namespace

// The returned reference is to a component on `object` and holds only as long as that does. The
// object is active on return, whatever it was before.
KlSdkControl& AccountWindowTemplate::Build(GameObject& object, const std::string& serverUrl) {
  const kit::Theme& theme = Theme();
  Node root(object);
  root.ScreenCanvas(kit::SortingLayer::AccountWindow, 0.5f);
  root.Add<MultiLanguage>();
  // Woken last, once every field below is set.
  root.Active(false);
  auto& kl = root.Add<KlSdkControl>();
  kl.serverUrl = serverUrl;

  kl.block = &root.Image("Block", kit::Fill(), theme.colours.backdrop, true).Active(false).object();

  Node window = CentrePanel(root, "Window", kWindowHeight, false);
  kl.loginWindow = &window.object();
  BuildPages(kl, window);
  BuildStates(kl, window);
  // The state is read at the click, not at build time: the user centre and the safety check leave
  // through `CloseUserCenter`, the other states through `Close`. `kl` can be captured by reference
  // because it sits on the root above this button.
  AddButton(window, "Close", "关闭", kInner / 2 - 50, 30, 140, theme.Quiet(), 80).button->onClick().AddListener([&kl] {
    if (kl.state() == KlSdkControl::kUserCenter || kl.state() == KlSdkControl::kSafetyCheck)
      kl.CloseUserCenter();
    else
      kl.Close();
  });

  BuildUserCenter(kl, root);

  Node popup = root.Image("Popup", kit::Centre({0, 0}, {420, 160}), theme.colours.notice, true).Active(false);
  // The notice is its own button, so a tap on it hides it. Its normal colour repeats the notice
  // colour to keep the look unchanged.
  auto& dismiss = popup.Add<engine::Button>();
  dismiss.targetGraphic = &popup.Get<engine::Image>();
  dismiss.normalColor = theme.colours.notice;
  kit::OnClick(dismiss, popup.object(), [](GameObject& shown) { shown.SetActive(false); });
  popup.Label("Text", kit::Rect::At(kit::Anchor::Fill, {0, 0}, {-60, -20}), theme.Plain(40)).Bind(kl.popupText);
  popup.Bind(kl.popup);

  root.Active(true);
  return kl;
}

}  // namespace qylvane::account
