/*
 * Implements the platform SDK as a single registered component behind the facade. A configuration
 * run fills remoteConfig_, whose review record then decides how Login proceeds, which paths the
 * addresses use and which extra headers are sent. A login gets a user from the account window,
 * keeps it in userInfo_ and confirms it with the "kl_login" command. The login callbacks may run
 * after the component is gone, so they hold an engine::Ref to it and test that before use.
 */
#include "online/sdk/tovrak_sdk.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/crypto/secure_random.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/json_writer.h"
#include "online/account/access_token_store.h"
#include "online/account/default_request.h"
#include "online/account/kl_sdk_control.h"
#include "online/account/sdk_game_info.h"
#include "online/sdk/desktop_sdk.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_utils.h"

namespace qylvane {

namespace {

constexpr const char* kDeviceIdKey = "DeviceId";
constexpr const char* kEmailKey = "Email";
constexpr const char* kSetTokenHeader = "set_token";

struct LiveSDK {
  engine::Ref<TovrakSDK> instance;
};

LiveSDK& Live() { return engine::Runtime::Current().Get<LiveSDK>(); }
engine::Preferences& Store() { return engine::Runtime::Current().Get<engine::Preferences>(); }

const std::optional<std::string> kNoText;

// An empty action is skipped, so a caller may leave out a callback it does not need.
void Call(const char* where, const std::function<void()>& action) {
  if (action) engine::LoggedCall(where, action);
}

}  // namespace

const std::set<std::string>& TovrakSDK::requiredFeatures() {
  static const std::set<std::string> features{"tovrak", "tovrakMobile"};
  return features;
}

// Null without a runtime, without a LiveSDK record in it, or while that record's reference is
// empty.
TovrakSDK* TovrakSDK::Instance() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  const LiveSDK* live = runtime->Find<LiveSDK>();
  return live ? live->instance.Get() : nullptr;
}

void TovrakSDK::CreateSDKObject() { CreateSDKObject(GameServerSettings::LoadAtStart()); }

void TovrakSDK::CreateSDKObject(const GameServerSettings& settings) {
  if (Instance()) return;
  account::KlSdkControl::CreateController(settings.AccountServiceUrl());
  engine::GameObject& object = engine::GameObject::Create(kObjectName);
  TovrakSDK& sdk = object.AddComponent<TovrakSDK>();
  // Settings given here keep Settings() from reading the file on first use.
  sdk.SetSettings(settings);
}

void TovrakSDK::Awake() {
  // A second component gives way to the first: its whole object is destroyed before it has touched
  // the shared reference or the facade.
  if (Instance() && Instance() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
  Live().instance = this;
  // The object owns the component; the facade only points at it.
  SDKHelper::SetImplement(std::shared_ptr<ISDKImplement>(static_cast<ISDKImplement*>(this), [](ISDKImplement*) {}));
}

void TovrakSDK::OnDestroy() {
  // A duplicate turned away in Awake also ends here and must not clear the live instance's
  // registration.
  if (Instance() != this) return;
  Live().instance = {};
  // Only when the world itself goes: the facade must not keep pointing at a destroyed component.
  if (SDKHelper::implement() == static_cast<ISDKImplement*>(this)) SDKHelper::SetImplement(nullptr);
}

void TovrakSDK::SetSettings(GameServerSettings settings) {
  // Applied before the move below, which leaves the argument spent.
  settings.ApplyTransportSettings();
  settings_ = std::move(settings);
}

const GameServerSettings& TovrakSDK::Settings() {
  if (!settings_) SetSettings(GameServerSettings::LoadAtStart());
  return *settings_;
}

std::string TovrakSDK::AccountServiceUrl() { return Settings().AccountServiceUrl(); }

bool TovrakSDK::Initialized() const { return account::KlSdkControl::Instance() != nullptr; }

bool TovrakSDK::GuestLogin() const {
  // Empty text and "0" mean no guest; other text, such as the "1" that AutoLogin stores, means a
  // guest.
  const std::string stored = Store().Get(kGuestLoginKey);
  return !stored.empty() && stored != "0";
}

std::optional<std::string> TovrakSDK::AccountIdentify() const {
  // The stored flag wins over the user record, so a review login reads "Guest" even while
  // userInfo_ holds an email.
  if (GuestLogin()) return "Guest";
  if (!userInfo_) return std::nullopt;
  return userInfo_->email;
}

std::optional<std::string> TovrakSDK::ResourceURL() const {
  const std::optional<VersionConfig>& matched = config();
  if (!matched) return std::nullopt;
  return matched->resourceUrl;
}

const std::optional<ServerConfig>& TovrakSDK::serverConfig() const {
  // The method returns a reference, so the empty answer has to be an object that outlives the
  // call; the three accessors below do the same.
  static const std::optional<ServerConfig> none;
  return remoteConfig_ ? remoteConfig_->serverConfig() : none;
}

const std::optional<VersionConfig>& TovrakSDK::config() const {
  static const std::optional<VersionConfig> none;
  return remoteConfig_ ? remoteConfig_->config() : none;
}

const std::optional<ReviewConfig>& TovrakSDK::reviewConfig() const {
  static const std::optional<qylvane::ReviewConfig> none;
  return remoteConfig_ ? remoteConfig_->reviewConfig() : none;
}

const std::optional<PublicReviewConfig>& TovrakSDK::publicReviewConfig() const {
  static const std::optional<qylvane::PublicReviewConfig> none;
  return remoteConfig_ ? remoteConfig_->publicReviewConfig() : none;
}

std::optional<std::string> TovrakSDK::ResourceVersion() const {
  return remoteConfig_ ? remoteConfig_->resourceVersion() : kNoText;
}

// The automatic login needs a review record with an email, no earlier success marked in
// _autoLoginSet and no stored access token. If a token is left from an earlier run, for instance,
// the account window's login starts directly even in review mode.
void TovrakSDK::Login(FinishedAction onFinished, Action onFailed, Action callerLogout) {
  const std::optional<qylvane::ReviewConfig>& review = reviewConfig();
  const std::optional<std::string> storedToken = account::AccessTokenStore::Current().Get();
  const bool autoLogin =
      review && review->email && !review->email->empty() && !_autoLoginSet && (!storedToken || storedToken->empty());
  if (autoLogin) {
    StartRoutine(AutoLogin(std::move(onFinished), std::move(onFailed), std::move(callerLogout)), "AutoLogin");
    return;
  }
  NormalLogin(std::move(onFinished), std::move(onFailed), std::move(callerLogout));
}

// Posts the review account's email and password, waits for the reply, keeps the token from its
// header and calls Login again. By then _autoLoginSet is true, so the second call takes
// NormalLogin and cannot loop, even if the reply had no token or saving it failed.
engine::Routine TovrakSDK::AutoLogin(FinishedAction onFinished, Action onFailed, Action callerLogout) {
  engine::Preferences& store = Store();
  auto info = std::make_shared<account::SdkGameInfo>();
  info->ServerUrl = AccountServiceUrl();
  info->deviceId = store.Get(kDeviceIdKey);
  if (info->deviceId.empty()) {
    // Made once and stored, so that later logins send the same device id.
    info->deviceId = engine::SecureRandom::GuidV4();
    store.Set(kDeviceIdKey, info->deviceId);
  }
  // Login has checked that the record exists. It is copied because its email is needed again after
  // the co_await, when the configuration's own record may have changed.
  const qylvane::ReviewConfig review = *reviewConfig();
  account::DefaultRequest request;
  request.SetInfo(info);
  auto reply = request.SendHttp("/account/login", engine::WriteJson(account::LoginWithPasswordData{
                                                      review.email.value_or(""), review.password.value_or("")}));
  co_await reply;
  // A missing response becomes an error result, so the single branch below covers it together with
  // an unreadable body and a non-zero code.
  engine::Result<account::HttpMsg> msg = reply->responded
                                             ? account::HttpMsg::Read(reply->body)
                                             : engine::Result<account::HttpMsg>(engine::Error("no response"));
  if (!msg || msg->code != 0) {
    engine::Log::Error(msg ? "The review account's login was refused (code " + std::to_string(msg->code) + ")"
                           : "The review account's login failed: " + msg.error());
    Call("TovrakSDK.Login", onFailed);
    co_return;
  }
  if (std::optional<std::string> token = engine::FindHeader(reply->headers, kSetTokenHeader)) {
    if (auto saved = account::AccessTokenStore::Current().Set(*token); !saved) engine::Log::Error(saved.error());
  }
  store.Set(kEmailKey, review.email.value_or(""));
  _autoLoginSet = true;
  // From here on AccountIdentify answers "Guest", and in review mode AccountCenter leads to
  // SwitchFromGuest instead of the user centre.
  store.Set(kGuestLoginKey, "1");
  Login(std::move(onFinished), std::move(onFailed), std::move(callerLogout));
}

// Works in two steps: the account window yields a user, then "kl_login" presents that user to the
// game server. onFinished runs with the server's reply only after the second step; a failure in
// either one ends in onFailed.
void TovrakSDK::NormalLogin(FinishedAction onFinished, Action onFailed, Action callerLogout) {
  engine::Ref<TovrakSDK> self(this);
  // The relay drops the user record and empties onLogout before it calls the caller, so a second
  // logout notice for the same login finds nothing to run.
  onLogout = [self, callerLogout = std::move(callerLogout)] {
    if (TovrakSDK* sdk = self.Get()) {
      sdk->userInfo_.reset();
      sdk->onLogout = nullptr;
    }
    Call("TovrakSDK.onLogout", callerLogout);
  };
  account::KlSdkControl* kl = account::KlSdkControl::Instance();
  if (!kl) {
    engine::Log::Error("The account window is missing: the login fails");
    Call("TovrakSDK.Login", onFailed);
    return;
  }
  kl->StartLogin(
      [self, onFinished = std::move(onFinished), onFailed](const account::UserInfo* user) {
        TovrakSDK* sdk = self.Get();
        // A window closed without a user and a component destroyed in the meantime both count as a
        // failed login.
        if (!user || !sdk) {
          Call("TovrakSDK.Login", onFailed);
          return;
        }
        // Has to be stored before the command is sent, because GetRequestHeaders takes the token
        // and email from it.
        sdk->userInfo_ = *user;
        SDKHelper::SendRequestToServer(
            "kl_login", std::nullopt,
            [onFinished](const std::string& reply) {
              if (onFinished) engine::LoggedCall("TovrakSDK.Login", [&] { onFinished(reply); });
            },
            [self, onFailed] {
              // Takes back the record stored above; otherwise LoggedIn() would stay true after a
              // failed command.
              if (TovrakSDK* live = self.Get()) live->userInfo_.reset();
              Call("TovrakSDK.Login", onFailed);
            },
            false);
      },
      [self] {
        TovrakSDK* sdk = self.Get();
        if (!sdk || !sdk->onLogout) return;
        // Runs a copy, because the relay sets onLogout to null while it executes and would
        // otherwise destroy the function it is running in.
        Action relay = sdk->onLogout;
        relay();
      });
}

void TovrakSDK::Logout(bool keepLoginInfo) {
  userInfo_.reset();
  // Cleared before the controller logs out, so a logout notice raised by that call finds no relay
  // and the caller's action stays silent.
  onLogout = nullptr;
  if (account::KlSdkControl* kl = account::KlSdkControl::Instance()) kl->Logout(keepLoginInfo);
}

void TovrakSDK::GetConfig(std::function<void(const SDKGetConfigResult&)> callback) {
  if (!remoteConfig_) {
    RemoteConfig::Options options =
        remoteConfigOptions_ ? *remoteConfigOptions_ : RemoteConfig::Options::FromSettings(Settings());
    // Applies to options from either source: an empty version is filled with the desktop build's
    // own text, a given one is kept.
    if (options.appVersion.empty()) options.appVersion = DesktopSDK::VersionText();
    remoteConfig_ = std::make_unique<RemoteConfig>(std::move(options));
  }
  remoteConfig_->GetConfig(std::move(callback));
}

void TovrakSDK::AccountCenter() {
  account::KlSdkControl* kl = account::KlSdkControl::Instance();
  if (!kl) {
    engine::Log::Error("The account window is missing: no account centre");
    return;
  }
  // Both conditions are needed to switch accounts: a guest flag of "1" left in the store without a
  // loaded review record still opens the user centre.
  if (!ReviewMode() || !GuestLogin()) {
    kl->UserCenter();
    return;
  }
  SwitchFromGuest();
}

// The reviewer leaves the review account for a real one; every outcome goes back to the first scene.
void TovrakSDK::SwitchFromGuest() {
  // With this flag down and the token deleted, a Login after an abandoned switch can take the
  // automatic login again.
  _autoLoginSet = false;
  account::AccessTokenStore::Current().Delete();
  engine::Ref<TovrakSDK> self(this);
  // AccountCenter has already checked that the controller exists.
  account::KlSdkControl::Instance()->StartLogin(
      [self](const account::UserInfo* user) {
        TovrakSDK* sdk = self.Get();
        if (!user || !sdk) {
          SDKHelper::BackToFirstScene();
          return;
        }
        sdk->userInfo_ = *user;
        SDKHelper::SendRequestToServer(
            "kl_login", std::nullopt,
            [self](const std::string&) {
              if (TovrakSDK* live = self.Get()) {
                // Keeps the next Login from returning to the review account, while the guest flag
                // below falls so that AccountIdentify answers with the real email.
                live->_autoLoginSet = true;
                Store().Set(kGuestLoginKey, "0");
              }
              SDKHelper::BackToFirstScene();
            },
            [] { SDKHelper::BackToFirstScene(); }, true);
      },
      [] {});
}

void TovrakSDK::PrivacyPolicy() { SDKUtils::OpenURL(AccountServiceUrl() + kPrivacyPolicyPath); }

std::string TovrakSDK::BuildHttpUrl(const std::string& path) {
  // The path is appended as it stands: "a/b" gives "/game/a/b" under the origin, or
  // "/game_test/a/b" in review mode, and a leading slash would be doubled.
  return AccountServiceUrl() + (ReviewMode() ? "/game_test/" : "/game/") + path;
}

std::string TovrakSDK::BuildSocketIOUrl(const std::string&) {
  // The address ends in the game id; the path argument has no influence on it.
  return AccountServiceUrl() + (ReviewMode() ? "/websocket_test/" : "/websocket/") + account::SdkGameInfo::GameId;
}

RequestHeaders TovrakSDK::GetRequestHeaders(const std::string&) {
  // These values are sent unless the controller replaces them, so a request made before the
  // controller exists still has a channel, though its device id is empty.
  std::string channelId = "0";
  std::string deviceId;
  std::string i18n = account::SdkGameInfo::I18N();
  if (const account::KlSdkControl* kl = account::KlSdkControl::Instance()) kl->GetServerInfo(channelId, deviceId, i18n);
  RequestHeaders headers{
      {"game_id", account::SdkGameInfo::GameId},
      {"device_id", deviceId},
      {"device-id", deviceId},
      {"channel_id", channelId},
      {"i18n", i18n},
  };
  if (const std::optional<qylvane::ReviewConfig>& review = reviewConfig()) {
    headers.emplace_back("game_test_pass", review->pass.value_or(""));
    headers.emplace_back("target_url", review->host.value_or(""));
  }
  if (userInfo_) {
    headers.emplace_back("token", userInfo_->token);
    headers.emplace_back("email", userInfo_->email);
  }
  return headers;
}

void TovrakSDK::OnHttpRequestOk(const SDKHttpResponse& response) {
  // An unsealed reply (an empty body) could come from anyone on the path: it never swaps the token.
  if (!userInfo_ || !response.verified) return;
  // The new token goes only into userInfo_, where GetRequestHeaders picks it up for later
  // requests; the token in AccessTokenStore is not changed.
  if (std::optional<std::string> token = engine::FindHeader(response.headers, kSetTokenHeader))
    userInfo_->token = *token;
}

engine::GameObject* TovrakSDK::GetExtraAccountSettings() {
  engine::Templates& templates = engine::Templates::Current();
  if (!templates.Has(kExtraAccountSettingsTemplate)) return nullptr;
  return templates.Instantiate(kExtraAccountSettingsTemplate);
}

bool TovrakSDK::CheckIfFeatureRequired(const std::string& feature) {
  // Either review record is enough, so exactly one of "reviewEnv" and "releaseEnv" is required at
  // a time. Before a configuration run there is no record and the answer is "releaseEnv".
  const bool review = reviewConfig() || publicReviewConfig();
  if (feature == "reviewEnv" && review) return true;
  if (feature == "releaseEnv" && !review) return true;
  return requiredFeatures().count(feature) > 0;
}

}  // namespace qylvane
