#include "online/account/account_window_template.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/template_parts.h"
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
#include "ui/popups/popup_palette.h"

namespace qylvane::account {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::parts::AddImage;
using engine::parts::AddText;
using engine::parts::Child;
using engine::parts::Place;

using namespace palette;
constexpr Color kDanger{0.85f, 0.3f, 0.3f, 1};

constexpr float kPad = 60;
constexpr float kRow = 120;
constexpr float kInner = AccountWindowTemplate::kWindowWidth - 2 * kPad;

// A rectangle hanging from the parent's top centre: x from the centre, y down from the top edge.
engine::RectTransform& Top(GameObject& object, float x, float y, float width, float height) {
  return Place(object, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {x, -y}, {width, height});
}

engine::Text& Label(GameObject& parent, const std::string& name, const std::string& key, float y, int fontSize,
                    Color color, engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter) {
  GameObject& object = Child(parent, name);
  Top(object, 0, y, kInner, fontSize * 1.6f);
  engine::Text& text = AddText(object, fontSize, anchor, color);
  text.SetText(key);
  object.AddComponent<MultiLanguageText>().text = text;
  return text;
}

struct MadeButton {
  engine::Button* button = nullptr;
  engine::Text* label = nullptr;
};

MadeButton AddButton(GameObject& parent, const std::string& name, const std::string& key, float x, float y, float width,
                     Color color, float height = kRow) {
  GameObject& object = Child(parent, name);
  Top(object, x, y, width, height);
  engine::Image& image = AddImage(object, color, true);
  auto& button = object.AddComponent<engine::Button>();
  button.targetGraphic = image;
  button.normalColor = color;
  button.disabledColor = kDisabled;
  GameObject& text = Child(object, "Label");
  Place(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  engine::Text& label = AddText(text, 42, engine::TextAnchor::MiddleCenter, kText);
  label.SetText(key);
  text.AddComponent<MultiLanguageText>().text = label;
  return {&button, &label};
}

engine::InputField& AddField(GameObject& parent, const std::string& name, const std::string& placeholderKey, float y,
                             float width = kInner) {
  GameObject& object = Child(parent, name);
  Top(object, (width - kInner) / 2, y, width, kRow);
  AddImage(object, kField, true);
  auto& field = object.AddComponent<engine::InputField>();
  GameObject& placeholder = Child(object, "Placeholder");
  Place(placeholder, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0});
  engine::Text& hint = AddText(placeholder, 42, engine::TextAnchor::MiddleLeft, {0.45f, 0.48f, 0.55f, 1});
  hint.SetWrap(false);
  hint.SetText(placeholderKey);
  placeholder.AddComponent<MultiLanguageText>().text = hint;
  field.placeholder = hint;
  GameObject& text = Child(object, "Text");
  Place(text, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, 0});
  engine::Text& shown = AddText(text, 42, engine::TextAnchor::MiddleLeft, kText);
  shown.SetWrap(false);
  field.textComponent = shown;
  GameObject& caret = Child(text, "Caret");
  Place(caret, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {4, 50});
  field.caret = AddImage(caret, kText, false);
  return field;
}

// A page of the window: its root fills the window below the close button.
Panel NewPage(GameObject& window, int index, const std::string& title) {
  Panel panel;
  GameObject& root = Child(window, "Page" + std::to_string(index), false);
  Place(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  panel.root = &root;
  panel.texts.emplace_back(&Label(root, "Title", title, kPad, 56, kText));
  return panel;
}

void Hint(Panel& panel, const std::string& key, float y) {
  panel.texts.emplace_back(&Label(*panel.root, "Hint", key, y, 36, kDim));
}

void BuildPages(KlSdkControl& kl, GameObject& window) {
  // 0 waiting
  Panel waiting = NewPage(window, 0, "请稍候");
  GameObject& spinner = Child(*waiting.root, "Spinner");
  Place(spinner, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {96, 96});
  AddImage(spinner, kText, false);
  spinner.AddComponent<AutoRotate>().speed = -270;
  kl.panels.push_back(waiting);

  // 1 e-mail
  Panel email = NewPage(window, 1, "邮箱");
  Hint(email, "请输入邮箱地址", 170);
  email.inputFields.emplace_back(&AddField(*email.root, "Email", "请输入邮箱地址", 260));
  email.inputFields.back()->SetCharacterLimit(AccountRules::kMaxEmailLength);
  GameObject& toggleObject = Child(*email.root, "PolicyToggle");
  Top(toggleObject, -kInner / 2 + 40, 430, 80, 80);
  AddImage(toggleObject, kField, true);
  auto& toggle = toggleObject.AddComponent<AccountToggle>();
  GameObject& mark = Child(toggleObject, "Checkmark", false);
  Place(mark, {0.2f, 0.2f}, {0.8f, 0.8f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  toggle.checkmark = AddImage(mark, kAccent);
  kl.policyToggle = toggle;
  GameObject& agree = Child(*email.root, "PolicyText");
  Top(agree, 60, 430, kInner - 120, 80);
  engine::Text& agreeText = AddText(agree, 30, engine::TextAnchor::MiddleLeft, kDim);
  agreeText.SetText("我已阅读并同意隐私政策");
  agree.AddComponent<MultiLanguageText>().text = agreeText;
  email.buttons.emplace_back(AddButton(*email.root, "PrivacyPolicy", "隐私政策", 0, 560, kInner, kQuiet).button);
  email.buttons.emplace_back(AddButton(*email.root, "Next", "下一步", 0, 860, kInner, kAccent).button);
  kl.panels.push_back(email);

  // 2 password login
  Panel password = NewPage(window, 2, "密码登录");
  Hint(password, "请输入密码", 170);
  password.inputFields.emplace_back(&AddField(*password.root, "Password", "密码", 260));
  password.buttons.emplace_back(AddButton(*password.root, "ToCode", "验证码登录", 0, 430, kInner, kQuiet).button);
  password.buttons.emplace_back(AddButton(*password.root, "Login", "登录", 0, 860, kInner, kAccent).button);
  kl.panels.push_back(password);

  // 3 code login: text 2 is the resend button's label.
  Panel code = NewPage(window, 3, "验证码登录");
  Hint(code, "验证码", 170);
  code.inputFields.emplace_back(&AddField(*code.root, "Code", "验证码", 260, kInner - 340));
  MadeButton resend = AddButton(*code.root, "Resend", "发送验证码", kInner / 2 - 150, 260, 300, kQuiet);
  code.texts.emplace_back(resend.label);
  code.buttons.emplace_back(resend.button);
  code.buttons.emplace_back(AddButton(*code.root, "ToPassword", "密码登录", 0, 430, kInner, kQuiet).button);
  code.buttons.emplace_back(AddButton(*code.root, "Login", "登录", 0, 860, kInner, kAccent).button);
  kl.panels.push_back(code);

  // 4 registration
  Panel registration = NewPage(window, 4, "注册");
  Hint(registration, "验证码", 170);
  registration.inputFields.emplace_back(&AddField(*registration.root, "Code", "验证码", 260, kInner - 340));
  MadeButton again = AddButton(*registration.root, "Resend", "发送验证码", kInner / 2 - 150, 260, 300, kQuiet);
  registration.texts.emplace_back(again.label);
  registration.inputFields.emplace_back(&AddField(*registration.root, "Password", "密码", 420));
  registration.inputFields.emplace_back(&AddField(*registration.root, "PasswordAgain", "再次输入密码", 580));
  registration.buttons.emplace_back(again.button);
  registration.buttons.emplace_back(AddButton(*registration.root, "Register", "注册", 0, 860, kInner, kAccent).button);
  kl.panels.push_back(registration);

  // 5 user centre: text 0 is the address.
  Panel centre;
  GameObject& centreRoot = Child(window, "Page5", false);
  Place(centreRoot, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  centre.root = &centreRoot;
  centre.texts.emplace_back(&Label(centreRoot, "Email", "", 170, 44, kText));
  Label(centreRoot, "Title", "账号中心", kPad, 56, kText);
  const char* actions[] = {"修改邮箱", "修改密码", "隐私政策", "注销账号", "退出登录"};
  const char* names[] = {"ChangeEmail", "ChangePassword", "PrivacyPolicy", "DeleteAccount", "Logout"};
  for (int i = 0; i < 5; ++i)
    centre.buttons.emplace_back(AddButton(centreRoot, names[i], actions[i], 0, 280 + i * 150.0f, kInner,
                                          i == 3 ? kDanger : (i == 4 ? kAccent : kQuiet))
                                    .button);
  kl.panels.push_back(centre);

  // 6 safety check
  Panel safety = NewPage(window, 6, "安全验证");
  Hint(safety, "验证码", 170);
  safety.inputFields.emplace_back(&AddField(*safety.root, "Code", "验证码", 260, kInner - 340));
  MadeButton resendSafety = AddButton(*safety.root, "Resend", "发送验证码", kInner / 2 - 150, 260, 300, kQuiet);
  safety.texts.emplace_back(resendSafety.label);
  safety.buttons.emplace_back(
      AddButton(*safety.root, "Back", "返回", -kInner / 4 - 10, 860, kInner / 2 - 20, kQuiet).button);
  safety.buttons.emplace_back(resendSafety.button);
  safety.buttons.emplace_back(
      AddButton(*safety.root, "Confirm", "确认", kInner / 4 + 10, 860, kInner / 2 - 20, kAccent).button);
  kl.panels.push_back(safety);
}

GameObject& CentrePanel(GameObject& parent, const std::string& name, float height, bool active = true) {
  GameObject& panel = Child(parent, name, active);
  Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {AccountWindowTemplate::kWindowWidth, height});
  AddImage(panel, kPanel, true);
  return panel;
}

void BuildUserCenter(KlSdkControl& kl, GameObject& root) {
  GameObject& object = Child(root, "UserCenter", false);
  Place(object, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto& centre = object.AddComponent<UserCenter>();
  centre.group = object.AddComponent<engine::CanvasGroup>();
  kl.userCenter = centre;

  GameObject& reLogin = CentrePanel(root, "ReLogin", 420, false);
  Label(reLogin, "Text", "请重新登录", kPad + 40, 48, kText);
  engine::Button* again = AddButton(reLogin, "Confirm", "确认", 0, 240, kInner, kAccent).button;
  again->onClick().AddListener([&reLogin, &object] {
    reLogin.SetActive(false);
    object.SetActive(false);
    if (KlSdkControl* live = KlSdkControl::Instance()) live->Logout(false);
  });

  auto page = [&](const char* name, const char* title, auto& controller, const char* submitKey) -> GameObject& {
    GameObject& panel = *controller.gameObject().parent();
    (void)name;
    Label(panel, "Title", title, kPad, 56, kText);
    controller.submitButton = AddButton(panel, "Submit", submitKey, 0, 700, kInner, kAccent).button;
    controller.reLoginWindow = &reLogin;
    controller.center = centre;
    return panel;
  };
  auto close = [&](GameObject& panel) {
    engine::Button* button = AddButton(panel, "Close", "返回", kInner / 2 - 50, 30, 140, kQuiet, 80).button;
    button->onClick().AddListener([&object] { object.SetActive(false); });
  };

  {
    GameObject& panel = CentrePanel(object, "ChangeEmailPage", 900);
    auto& controller = panel.AddComponent<ChangeEmail>();
    controller.emailInput = AddField(panel, "NewEmail", "新邮箱", 200);
    controller.emailInput->SetCharacterLimit(AccountRules::kMaxEmailLength);
    controller.codeInput = AddField(panel, "Code", "验证码", 360, kInner - 340);
    MadeButton send = AddButton(panel, "SendCode", "发送验证码", kInner / 2 - 150, 360, 300, kQuiet);
    controller.countText = send.label;
    controller.countButton = send.button;
    send.button->onClick().AddListener([&controller] { controller.SendEmailCode(); });
    page("change_email", "修改邮箱", controller, "确认");
    close(panel);
    centre.pages.push_back({"change_email", controller});
  }
  {
    GameObject& panel = CentrePanel(object, "ChangePasswordPage", 900);
    auto& controller = panel.AddComponent<ChangePassword>();
    controller.passwordInput = AddField(panel, "Password", "新密码", 200);
    controller.passwordConfirmInput = AddField(panel, "PasswordAgain", "再次输入密码", 360);
    page("change_password", "修改密码", controller, "确认");
    close(panel);
    centre.pages.push_back({"change_password", controller});
  }
  {
    GameObject& panel = CentrePanel(object, "CancellationPage", 900);
    auto& controller = panel.AddComponent<Cancellation>();
    engine::Button* policy = AddButton(panel, "Policy", "注销须知", 0, 300, kInner, kQuiet).button;
    policy->onClick().AddListener([&controller] { controller.ReadCancellationPolicy(); });
    page("cancellation", "注销账号", controller, "确认注销");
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
FastTween::TweenInfo& StateTween(GameObject& host, const std::string& name, engine::Component& target,
                                 FastTween::TweenInfo::Kind kind, float duration) {
  GameObject& state = Child(host, name);
  auto& tween = state.AddComponent<FastTween::TweenInfo>();
  tween.targetComponent = &target;
  tween.SetKind(kind);
  tween.duration = duration;
  tween.easeType = qylvane::TweenInfo::EaseType::OutCubic;
  return tween;
}

// The window's height per state (the waiting page is short) and each page's fade in and out.
void BuildStates(KlSdkControl& kl, GameObject& window) {
  GameObject& sizes = Child(window, "SizeStates");
  auto& sizeControl = sizes.AddComponent<FastTween::TweenStateControl>();
  engine::RectTransform& frame = engine::RectTransform::Of(window);
  for (int state = 0; state <= KlSdkControl::kClosed; ++state) {
    auto& tween = StateTween(sizes, "Size" + std::to_string(state), frame, FastTween::TweenInfo::Kind::UIWeightHeight,
                             kResizeSeconds);
    tween.target2 = {AccountWindowTemplate::kWindowWidth,
                     state == KlSdkControl::kWaiting ? kWaitingHeight : AccountWindowTemplate::kWindowHeight};
    sizeControl.stateAnimationControllers.emplace_back(&tween.gameObject());
  }
  kl.sizeStateControl = sizeControl;
  for (Panel& panel : kl.panels) {
    auto& group = panel.root->AddComponent<engine::CanvasGroup>();
    GameObject& appear = Child(*panel.root, "AppearStates");
    auto& control = appear.AddComponent<FastTween::TweenStateControl>();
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

KlSdkControl& AccountWindowTemplate::Build(GameObject& root, const std::string& serverUrl) {
  engine::parts::ScreenCanvas(root, kSortOrder, 0.5f);
  root.AddComponent<MultiLanguage>();
  // Woken last, once every field below is set.
  root.SetActive(false);
  auto& kl = root.AddComponent<KlSdkControl>();
  kl.serverUrl = serverUrl;

  GameObject& block = Child(root, "Block", false);
  Place(block, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  AddImage(block, kBackdrop, true);
  kl.block = &block;

  GameObject& window = CentrePanel(root, "Window", kWindowHeight, false);
  kl.loginWindow = &window;
  BuildPages(kl, window);
  BuildStates(kl, window);
  engine::Button* closeButton = AddButton(window, "Close", "关闭", kInner / 2 - 50, 30, 140, kQuiet, 80).button;
  closeButton->onClick().AddListener([&kl] {
    if (kl.state() == KlSdkControl::kUserCenter || kl.state() == KlSdkControl::kSafetyCheck)
      kl.CloseUserCenter();
    else
      kl.Close();
  });

  BuildUserCenter(kl, root);

  GameObject& popupObject = Child(root, "Popup", false);
  engine::RectTransform& popup = Place(popupObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 160});
  engine::Image& popupImage = AddImage(popupObject, {0.05f, 0.05f, 0.07f, 0.95f}, true);
  auto& dismiss = popupObject.AddComponent<engine::Button>();
  dismiss.targetGraphic = popupImage;
  dismiss.normalColor = {0.05f, 0.05f, 0.07f, 0.95f};
  dismiss.onClick().AddListener([&popupObject] { popupObject.SetActive(false); });
  GameObject& popupTextObject = Child(popupObject, "Text");
  Place(popupTextObject, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -20});
  engine::Text& popupText = AddText(popupTextObject, 40, engine::TextAnchor::MiddleCenter, kText);
  kl.popupText = popupText;
  kl.popup = popup;

  root.SetActive(true);
  return kl;
}

}  // namespace qylvane::account
