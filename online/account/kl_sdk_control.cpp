/*
 * Runs the account window as a state machine of pages driven by routines. StartLogin starts
 * LoginRoutine, which first tries the stored token and otherwise shows the e-mail page, then waits
 * for Login or Register to finish. Button handlers mostly set flags or start routines, and the
 * waiting routines act on those flags. gameInfo_ is shared with the request object, so an address
 * or token written to it is used by the next request. User-centre actions go through a safety
 * check before their own page opens.
 */
#include "online/account/kl_sdk_control.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/crypto/secure_random.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/json_writer.h"
#include "online/account/access_token_store.h"
#include "online/account/account_rules.h"
#include "online/account/account_window_template.h"
#include "online/account/multi_language.h"
#include "online/account/resend_countdown.h"
#include "online/account/user_center.h"
#include "online/request/game_server_settings.h"
#include "online/sdk/sdk_utils.h"

namespace qylvane::account {

namespace {

constexpr const char* kDeviceIdKey = "DeviceId";
constexpr const char* kEmailKey = "Email";

// Kept in the runtime's own storage, not in a static, so the live controller belongs to the
// current runtime.
struct LiveController {
  engine::Ref<KlSdkControl> instance;
};

LiveController& Live() { return engine::Runtime::Current().Get<LiveController>(); }
engine::Preferences& Store() { return engine::Runtime::Current().Get<engine::Preferences>(); }

// A login reply carries the account's token, in its record or in a part of it: however cut, its text
// stays out of the log. The status and the size tell what came back.
void LogUnreadable(const AccountReply& reply) {
  engine::Log::Error("Account login reply " + std::to_string(reply.status) + " unreadable (" +
                     std::to_string(reply.body.size()) + " bytes, not logged)");
}

}  // namespace

KlSdkControl* KlSdkControl::Instance() { return Live().instance.Get(); }

// With a controller already live, that one is returned and serverUrl is ignored.
KlSdkControl& KlSdkControl::CreateController(const std::string& serverUrl) {
  if (KlSdkControl* live = Instance()) return *live;
  engine::GameObject& object = engine::GameObject::Create("KLControl");
  return AccountWindowTemplate::Build(object, serverUrl);
}

void KlSdkControl::Awake() {
  // A second controller removes its whole object and returns before it can replace the live
  // reference or touch the shared setup.
  if (Instance() && Instance() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  Live().instance = this;
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
  gameInfo_->ServerUrl = serverUrl.empty() ? GameServerSettings::LoadAtStart().AccountServiceUrl() : serverUrl;
  engine::Preferences& store = Store();
  std::string deviceId = store.Get(kDeviceIdKey);
  // The id is created on the first start and stored, so later starts send the same one. Deleting
  // the preference gives the device a new identity.
  if (deviceId.empty()) {
    deviceId = engine::SecureRandom::GuidV4();
    store.Set(kDeviceIdKey, deviceId);
  }
  gameInfo_->deviceId = deviceId;
  // Passes the shared object itself, not a copy, so later changes to the address or token need no
  // further call.
  request_->SetInfo(gameInfo_);
}

void KlSdkControl::OnDestroy() {
  // A duplicate destroyed by Awake also ends up here and must not clear the reference to the live
  // controller.
  if (Instance() == this) Live().instance = {};
}

void KlSdkControl::GetServerInfo(std::string& channelId, std::string& deviceId, std::string& i18N) const {
  channelId = gameInfo_->channelId;
  deviceId = gameInfo_->deviceId;
  i18N = SdkGameInfo::I18N();
}

// Makes one page current. With state 2, panel 2 is active and its appear control gets 0, while the
// other panels are inactive and their controls get 1. A state that matches no index hides them
// all.
void KlSdkControl::SetState(int32_t state) {
  state_ = state;
  if (sizeStateControl) sizeStateControl->SetState(state);
  for (size_t i = 0; i < appearStateControls.size(); ++i)
    if (appearStateControls[i]) appearStateControls[i]->SetState(static_cast<int32_t>(i) == state ? 0 : 1);
  // Only the current page takes touches.
  for (size_t i = 0; i < panels.size(); ++i)
    if (panels[i].root) panels[i].root->SetActive(static_cast<int32_t>(i) == state);
}

void KlSdkControl::PlayBlock() {
  // The closed window: nothing of it is left on screen.
  if (loginWindow) loginWindow->SetActive(false);
  if (block) block->SetActive(false);
}

void KlSdkControl::Popup(const std::string& text) {
  if (!popupText || !popup) return;
  popupText->SetText(MultiLanguage::Translate(text));
  const AccountRules::PopupSize size = AccountRules::PopupSizeFor(popupText->preferredWidth());
  // The size rule may give no height; the popup then keeps the one it has.
  popup->SetSizeDelta({size.width, size.height.value_or(popup->sizeDelta().y)});
  popup->gameObject().SetActive(true);
}

void KlSdkControl::OpenPage(const char* path) const { SDKUtils::OpenURL(gameInfo_->ServerUrl + path); }

// Replaces whatever the button did before, so pages can bind anew on each visit without handlers
// piling up. An empty action just unbinds it.
void KlSdkControl::Bind(engine::Button* button, std::function<void()> action) {
  if (!button) return;
  button->onClick().RemoveAllListeners();
  if (action) button->onClick().AddListener(std::move(action));
}

void KlSdkControl::Close() {
  // Stops whatever flow is waiting, a safety check included, so nothing reopens a page after the
  // window has closed.
  StopAllRoutines();
  // Only a login still running is cancelled. Closed from the user centre, the window leaves the
  // finished login (and the account behind it) as it was.
  if (LoginCallback callback = TakeLoginCallback()) {
    gameInfo_->email.clear();
    gameInfo_->accessToken.clear();
    _userInfo.reset();
    callback(nullptr);
  }
  SetState(kClosed);
  PlayBlock();
}

// Hands the login callback over and empties the member, so one login reports at most once, whether
// by success or by Close. The explicit null is needed because a moved-from std::function has no
// guaranteed state.
KlSdkControl::LoginCallback KlSdkControl::TakeLoginCallback() {
  LoginCallback callback = std::move(_nowCallBack);
  _nowCallBack = nullptr;
  return callback;
}

// Forgets the account in memory; the stored token is deleted too unless keepToken is set. The
// e-mail preference remains, so the next login can fill in the address.
void KlSdkControl::Logout(bool keepToken) {
  if (!keepToken) AccessTokenStore::Current().Delete();
  _userInfo.reset();
  gameInfo_->email.clear();
  gameInfo_->accessToken.clear();
  _nowCallBack = nullptr;
  if (_nowLogoutCallBack) {
    // Moved out and cleared before the call, so a callback that starts a new login can register a
    // new logout callback without it being wiped here.
    std::function<void()> callback = std::move(_nowLogoutCallBack);
    _nowLogoutCallBack = nullptr;
    callback();
  }
}

void KlSdkControl::CloseUserCenter() {
  SetState(kClosed);
  PlayBlock();
}

double KlSdkControl::GetEmailRemainTime() const { return ResendCountdown::RemainTime(_targetEmail); }

// Resets what an earlier login left behind: identity, account record, typed fields, policy tick
// and the code-sent flag. Old routines are stopped before the new one starts, so two login flows
// never compete for the same flags and buttons.
void KlSdkControl::StartLogin(LoginCallback callback, std::function<void()> logoutCallback) {
  gameInfo_->email.clear();
  gameInfo_->accessToken.clear();
  _userInfo.reset();
  if (policyToggle) policyToggle->SetIsOn(false);
  _nowCallBack = std::move(callback);
  _nowLogoutCallBack = std::move(logoutCallback);
  for (Panel& panel : panels)
    for (auto& field : panel.inputFields)
      if (field) field->SetText("");
  request_->SetInfo(gameInfo_);
  codeRequested_ = false;
  StopAllRoutines();
  StartRoutine(LoginRoutine(), "LoginRoutine");
}

engine::Routine KlSdkControl::LoginRoutine() {
  SetState(kWaiting);
  AccessTokenStore& tokens = AccessTokenStore::Current();
  engine::Preferences& store = Store();
  // The silent login: with a stored token, the window is opened only if the service does not
  // accept it.
  if (std::optional<std::string> stored = tokens.Get(); stored && !stored->empty()) {
    gameInfo_->accessToken = *stored;
    gameInfo_->email = store.Get(kEmailKey);
    _targetEmail = gameInfo_->email;
    auto reply = request_->SendHttp("/account/Insensitive_login",
                                    engine::WriteJson(InsensitiveLoginData{gameInfo_->email, gameInfo_->accessToken}));
    co_await reply;
    if (reply->responded && reply->status == 200) {
      engine::Result<HttpMsg> msg = HttpMsg::Read(reply->body);
      engine::Result<UserInfo> user =
          msg ? UserInfo::Read(msg->msg) : engine::Result<UserInfo>(engine::Error("no envelope"));
      if (user) {
        _userInfo = *user;
        // Taken from gameInfo_, since the reply may have carried a renewed token that SendHttp has
        // already put there.
        _userInfo->token = gameInfo_->accessToken;
        if (LoginCallback callback = TakeLoginCallback()) callback(&*_userInfo);
        co_return;
      }
    }
    // Reached on every outcome but a 200 with a readable account record. The token is dropped and
    // the player logs in by hand.
    tokens.Delete();
  }

  // The window.
  Panel& page = panels[kEmail];
  engine::InputField* emailInput = page.inputFields[0].Get();
  // A remembered address fills the field and ticks the policy, so a returning player can submit at
  // once.
  if (store.Has(kEmailKey)) {
    emailInput->SetText(store.Get(kEmailKey));
    if (policyToggle) policyToggle->SetIsOn(true);
  }
  if (loginWindow) loginWindow->SetActive(true);
  if (block) block->SetActive(true);
  Bind(page.buttons[0].Get(), [this] { OpenPage(kPrivacyPolicyPath); });
  Bind(page.buttons[1].Get(), [this] { emailSubmitted_ = true; });
  // Cleared before the page appears, so a press left over from an earlier run does not submit it.
  emailSubmitted_ = false;
  co_await engine::WaitSeconds(kEmailPageDelay);
  SetState(kEmail);

  while (true) {
    engine::WaitUntil untilSubmitted([this] { return emailSubmitted_; });
    co_await untilSubmitted;
    emailSubmitted_ = false;
    // The trimmed address goes back into the field, so the player sees exactly what is checked and
    // sent.
    const std::string email = AccountRules::Trim(emailInput->text());
    emailInput->SetText(email);
    if (!AccountRules::IsEmail(email)) {
      Popup("邮箱格式错误");
      continue;
    }
    if (!policyToggle || !policyToggle->isOn()) {
      Popup("请同意隐私政策");
      continue;
    }
    // Set before the check because Login, Register and SendEmail read the address from these
    // members, not from the field.
    gameInfo_->email = email;
    _targetEmail = email;
    SetState(kWaiting);
    auto reply = request_->SendHttp("/account/check_email", engine::WriteJson(CheckEmailData{email}));
    co_await reply;
    engine::Result<HttpMsg> msg = reply->Ok() && !reply->body.empty()
                                      ? HttpMsg::Read(reply->body)
                                      : engine::Result<HttpMsg>(engine::Error("no reply"));
    if (!msg) {
      Popup("网络异常，请检查网络");
      SetState(kEmail);
      continue;
    }
    engine::RoutineHandle next;
    // The service's code picks the next page: 2 opens registration, 1 the code login and 0 the
    // password login. With another code no routine starts, the handle stays invalid, and the
    // service's message is shown on the e-mail page.
    if (msg->code == 2)
      next = StartRoutine(Register(), "Register");
    else if (msg->code == 0 || msg->code == 1)
      next = StartRoutine(Login(msg->code), "Login");
    if (!next.IsValid()) {
      Popup(msg->msg);
      SetState(kEmail);
      continue;
    }
    // Login and Register end only once a reply has been accepted, so everything after the loop
    // runs for a finished login. Failed attempts are retried inside them.
    co_await next;
    break;
  }

  emailInput->SetText("");
  Bind(page.buttons[0].Get(), nullptr);
  Bind(page.buttons[1].Get(), nullptr);
  // Address and token are stored only now, so an abandoned or refused login does not replace the
  // remembered address. Both are written before the callback, which may leave the scene or start
  // other work.
  store.Set(kEmailKey, gameInfo_->email);
  if (auto saved = tokens.Set(gameInfo_->accessToken); !saved) engine::Log::Error(saved.error());
  if (!_userInfo) co_return;
  if (LoginCallback callback = TakeLoginCallback()) callback(&*_userInfo);
}

// Judges a login or registration reply and says whether the flow is over. A refusal returns to the
// given page with a popup, so the player can try again; success closes the window and keeps the
// account record. The checks run from no response, to an unreadable envelope, to an error status
// or code, to an unreadable record.
bool KlSdkControl::TakeLoginReply(const AccountReply& reply, int32_t page) {
  engine::Result<HttpMsg> msg =
      reply.responded ? HttpMsg::Read(reply.body) : engine::Result<HttpMsg>(engine::Error(""));
  if (!reply.responded) {
    SetState(page);
    Popup("网络异常，请检查网络");
    return false;
  }
  if (!msg) {
    LogUnreadable(reply);
    SetState(page);
    Popup("未知错误");
    return false;
  }
  if (reply.status >= 400 || msg->code != 0) {
    SetState(page);
    Popup(msg->msg.empty() ? "内部错误" : msg->msg);
    return false;
  }
  // The envelope's msg has two uses: on failure it is the text for the popup, on success it holds
  // the account record as JSON.
  engine::Result<UserInfo> user = UserInfo::Read(msg->msg);
  if (!user) {
    LogUnreadable(reply);
    SetState(page);
    Popup("未知错误");
    return false;
  }
  SetState(kClosed);
  PlayBlock();
  _userInfo = *user;
  _userInfo->token = gameInfo_->accessToken;
  return true;
}

// Runs the password and code pages as one loop. Type 1 offers the code page only: its switch to
// the password page is disabled and a code is sent at once. Type 0 starts on the password page,
// and its first code is sent when the player first switches to the code page.
engine::Routine KlSdkControl::Login(int32_t type) {
  Panel& password = panels[kPasswordLogin];
  Panel& code = panels[kCodeLogin];
  if (type == 1) {
    code.buttons[1]->SetInteractable(false);
    codeRequested_ = true;
    loginPage_ = kCodeLogin;
    SetState(kCodeLogin);
    // Kept in a local and then moved, for the compiler reason given in BlockEmail.
    engine::Routine send = SendEmail("login");
    co_await std::move(send);
  } else {
    code.buttons[1]->SetInteractable(true);
    loginPage_ = kPasswordLogin;
    SetState(kPasswordLogin);
  }
  loginSubmitted_ = false;
  // 0 means that no page change was asked for.
  askedPage_ = 0;
  Bind(code.buttons[0].Get(), [this] { StartRoutine(SendEmail("login"), "SendEmail"); });
  Bind(password.buttons[0].Get(), [this] { askedPage_ = kCodeLogin; });
  Bind(password.buttons[1].Get(), [this] { loginSubmitted_ = true; });
  Bind(code.buttons[1].Get(), [this] { askedPage_ = kPasswordLogin; });
  Bind(code.buttons[2].Get(), [this] { loginSubmitted_ = true; });

  while (true) {
    // The flag is still set here only after an accepted reply, because each refusal below clears
    // it before going round again.
    if (loginSubmitted_) co_return;
    if (askedPage_ != 0) {
      loginPage_ = askedPage_;
      askedPage_ = 0;
      SetState(loginPage_);
      // codeRequested_ limits the automatic mail to one per login; going back and forth between
      // the pages sends no more. Further codes come from the send button.
      if (loginPage_ == kCodeLogin && !codeRequested_) {
        codeRequested_ = true;
        engine::Routine send = SendEmail("login");
        co_await std::move(send);
      }
    }
    // Gives the buttons a frame in which to set their flags; without it the loop would spin and
    // block the game.
    co_await engine::NextFrame();
    if (!loginSubmitted_) continue;

    std::string body;
    // The page on screen decides which credential is sent. Input that fails the local check costs
    // no request: the popup shows and the flag is cleared.
    if (loginPage_ == kPasswordLogin) {
      const std::string& typed = password.inputFields[0]->text();
      if (typed.empty() || !AccountRules::IsPassword(typed)) {
        Popup(typed.empty() ? "请输入密码" : "密码错误");
        loginSubmitted_ = false;
        continue;
      }
      body = engine::WriteJson(LoginWithPasswordData{gameInfo_->email, typed});
    } else {
      const std::string& typed = code.inputFields[0]->text();
      if (!AccountRules::IsCode(typed)) {
        Popup("验证码格式有误");
        loginSubmitted_ = false;
        continue;
      }
      body = engine::WriteJson(LoginWithCodeData{gameInfo_->email, typed});
    }
    SetState(kWaiting);
    auto reply = request_->SendHttp("/account/login", body);
    co_await reply;
    if (!TakeLoginReply(*reply, loginPage_)) loginSubmitted_ = false;
  }
}

// Works like Login with a single page: a code is mailed on entry, and the loop ends once the
// service accepts the registration. The code, the password format and the repeated password are
// checked in that order, so one popup names the first problem.
engine::Routine KlSdkControl::Register() {
  Panel& page = panels[kRegistration];
  SetState(kRegistration);
  engine::Routine send = SendEmail("register");
  co_await std::move(send);
  registerSubmitted_ = false;
  Bind(page.buttons[0].Get(), [this] { StartRoutine(SendEmail("register"), "SendEmail"); });
  Bind(page.buttons[1].Get(), [this] { registerSubmitted_ = true; });
  while (true) {
    if (registerSubmitted_) co_return;
    co_await engine::NextFrame();
    if (!registerSubmitted_) continue;
    const std::string& code = page.inputFields[0]->text();
    const std::string& password = page.inputFields[1]->text();
    const char* refusal = nullptr;
    if (!AccountRules::IsCode(code))
      refusal = "验证码格式有误";
    else if (!AccountRules::IsPassword(password))
      refusal = "密码需为7-24位，且必须包含大写、小写字母和数字";
    else if (password != page.inputFields[2]->text())
      refusal = "两次密码不一致";
    if (refusal) {
      Popup(refusal);
      registerSubmitted_ = false;
      continue;
    }
    SetState(kWaiting);
    auto reply =
        request_->SendHttp("/account/register", engine::WriteJson(RegisterData{gameInfo_->email, password, code}));
    co_await reply;
    if (!TakeLoginReply(*reply, kRegistration)) registerSubmitted_ = false;
  }
}

// Sends a code unless the address is still within its waiting time. Any running countdown is
// stopped first, so just one drives the labels. Opening registration 20 seconds after a code was
// sent to the same address therefore sends nothing and shows the time left.
engine::Routine KlSdkControl::SendEmail(std::string transaction) {
  StopRoutine("BlockEmail");
  const double remain = GetEmailRemainTime();
  if (remain > 0) {
    StartRoutine(BlockEmail(remain), "BlockEmail");
    co_return;
  }
  // Marked before the request, so a press while the mail is still being sent meets the countdown.
  ResendCountdown::MarkSent(_targetEmail);
  StartRoutine(BlockEmail(GetEmailRemainTime()), "BlockEmail");
  auto reply = request_->SendHttp("/account/send_email", engine::WriteJson(SendEmailData{_targetEmail, transaction}));
  co_await reply;
}

// Drives the send buttons of all three code pages together, so changing page shows the same
// countdown. The button is index 0 on the login and registration pages but 1 on the safety check,
// whose first button is "back".
engine::Routine KlSdkControl::BlockEmail(double seconds) {
  std::vector<engine::Ref<engine::Text>> labels;
  std::vector<engine::Ref<engine::Button>> buttons;
  for (auto [page, button] : {std::pair{kCodeLogin, 0}, std::pair{kRegistration, 0}, std::pair{kSafetyCheck, 1}}) {
    if (static_cast<size_t>(page) >= panels.size()) continue;
    labels.push_back(panels[page].texts[2]);
    buttons.push_back(panels[page].buttons[button]);
  }
  // Built before the wait: temporaries inside a co_await operand are destroyed twice by our compiler.
  engine::Routine countdown = ResendCountdown::Run(seconds, _targetEmail, std::move(labels), std::move(buttons));
  co_await std::move(countdown);
}

// Needs a finished login, since the account record is set only on success; without one it logs a
// warning and opens nothing.
void KlSdkControl::UserCenter() {
  if (!_userInfo) {
    engine::Log::Warning("Not login");
    return;
  }
  if (loginWindow) loginWindow->SetActive(true);
  if (block) block->SetActive(true);
  Panel& page = panels[kUserCenter];
  page.texts[0]->SetText(gameInfo_->email);
  SetState(kUserCenter);
  Bind(page.buttons[0].Get(), [this] { StartSafetyCheck("change_email"); });
  Bind(page.buttons[1].Get(), [this] { StartSafetyCheck("change_password"); });
  Bind(page.buttons[2].Get(), [this] { OpenPage(kPrivacyPolicyPath); });
  Bind(page.buttons[3].Get(), [this] { StartSafetyCheck("cancellation"); });
  Bind(page.buttons[4].Get(), [this] {
    Logout(false);
    CloseUserCenter();
  });
}

// Opens the check for one action. The field is emptied here and not afterwards, because the
// accepted code is read from it again when the action's page starts.
void KlSdkControl::StartSafetyCheck(const std::string& transaction) {
  panels[kSafetyCheck].inputFields[0]->SetText("");
  StartRoutine(UserCenterSafetyCheck(transaction,
                                     [this, transaction](bool accepted) {
                                       if (!accepted) {
                                         SetState(kUserCenter);
                                         return;
                                       }
                                       if (!userCenter) return;
                                       userCenter->gameObject().SetActive(true);
                                       userCenter->StartTransaction(transaction,
                                                                    panels[kSafetyCheck].inputFields[0]->text());
                                     }),
               "UserCenterSafetyCheck");
}

engine::Routine KlSdkControl::UserCenterSafetyCheck(std::string transaction, std::function<void(bool)> callback) {
  Panel& page = panels[kSafetyCheck];
  SetState(kWaiting);
  // Started but not awaited, so the page appears after the fixed delay even if the mail request is
  // slow.
  StartRoutine(SendEmail(transaction), "SendEmail");
  co_await engine::WaitSeconds(kSafetyCheckDelay);
  SetState(kSafetyCheck);
  // This check's own flag: after "back" this routine waits on unseen, and the confirm of a later
  // check (which binds the buttons anew) must never reach it.
  const auto submitted = std::make_shared<bool>(false);
  Bind(page.buttons[0].Get(), [this, callback] {
    // Both handlers go before the callback, so "back" works once and no further mail is sent from
    // a page that was left.
    Bind(panels[kSafetyCheck].buttons[0].Get(), nullptr);
    Bind(panels[kSafetyCheck].buttons[1].Get(), nullptr);
    callback(false);
  });
  Bind(page.buttons[1].Get(), [this, transaction] { StartRoutine(SendEmail(transaction), "SendEmail"); });
  Bind(page.buttons[2].Get(), [this, submitted] {
    SetState(kWaiting);
    *submitted = true;
  });
  while (true) {
    engine::WaitUntil untilSubmitted([submitted] { return *submitted; });
    co_await untilSubmitted;
    // The address comes from gameInfo_ and the code is read only after the confirm, so a corrected
    // code is what gets sent.
    auto reply = request_->SendHttp(
        "/account/user/check_code",
        engine::WriteJson(SafetyCheckData{gameInfo_->email, transaction, page.inputFields[0]->text()}));
    co_await reply;
    // A 400 is read like a 200, because its body can carry the service's own message, such as a
    // wrong code. Other statuses and a missing response give the general error.
    if (reply->responded && (reply->status == 200 || reply->status == 400)) {
      engine::Result<HttpMsg> msg = HttpMsg::Read(reply->body);
      if (!msg || msg->code != 0) {
        Popup(msg ? msg->msg : "未知错误");
        SetState(kSafetyCheck);
        *submitted = false;
      }
    } else {
      Popup("未知错误");
      SetState(kSafetyCheck);
      *submitted = false;
    }
    // Still true only if the service answered with code 0; otherwise the routine waits for the
    // next confirm on the same page.
    if (!*submitted) continue;
    SetState(kClosed);
    PlayBlock();
    // The window is already closed here; the short pause comes before the callback opens the
    // action's page.
    co_await engine::WaitSeconds(0.3);
    callback(true);
    co_return;
  }
}

}  // namespace qylvane::account
