// The maker's platform SDK, the implementation the facade (SDKHelper) forwards to: it runs the remote
// configuration and its version check, logs the player in through the account window (KlSdkControl)
// and then through the game-server command "kl_login", builds the game-server and socket addresses
// under the account service's origin, supplies every game-server request's headers and says which
// optional features the build requires. One component on its own object lives for the whole run;
// in review mode (a review record loaded, which only review builds fetch) the review account logs in
// by itself and the addresses and headers go to the review server.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/behaviour.h"
#include "online/account/account_records.h"
#include "online/config/remote_config.h"
#include "online/request/game_server_settings.h"
#include "online/sdk/i_sdk_implement.h"
#include "online/sdk/sdk_optional_interfaces.h"

namespace qylvane {

class TovrakSDK : public engine::Behaviour,
                  public ISDKImplement,
                  public IGameResourceVersionCheckableSDK,
                  public IRequestHeaderRequiredSDK,
                  public IHttpRequestOkListenerSDK,
                  public ICustomAccountSettingsSDK,
                  public IRequiredFeaturesSDK {
 public:
  static constexpr const char* kObjectName = "TovrakSDK";
  static constexpr const char* kGuestLoginKey = "_GuestLogin";
  static constexpr const char* kExtraAccountSettingsTemplate = "DataTrans";
  static constexpr const char* kPrivacyPolicyPath = "/static/privacy-policy.html";

  // The features every build of this SDK requires.
  static const std::set<std::string>& requiredFeatures();

  // The live SDK; null before the start-up hook made it.
  static TovrakSDK* Instance();
  // The start-up hook: nothing when an SDK exists; else the account window's controller, then an
  // object named kObjectName with the SDK, which registers itself with the facade. The client
  // settings are read from their file, or taken as given.
  static void CreateSDKObject();
  static void CreateSDKObject(const GameServerSettings& settings);

  // The client settings (account-service origin, configuration files); read from their file on first
  // use unless set.
  void SetSettings(GameServerSettings settings);
  const GameServerSettings& Settings();
  // Replaces the remote configuration's options (taken from the settings otherwise); used by the next
  // configuration run that makes the chain, that is, the first.
  void SetRemoteConfigOptions(RemoteConfig::Options options) { remoteConfigOptions_ = std::move(options); }

  // ISDKImplement.
  bool Initialized() const override;
  bool LoggedIn() const override { return userInfo_.has_value(); }
  std::optional<std::string> AccountIdentify() const override;
  std::optional<std::string> ResourceURL() const override;
  bool InterceptChinaMainland() const override { return true; }
  void SetOnChangeAccount(Action action) override { OnChangeAccount = std::move(action); }
  void SetOnAccountChanged(Action action) override { OnAccountChanged = std::move(action); }
  void Login(std::function<void(const std::string& userRecord)> onFinished, Action onFailed,
             Action callerLogout) override;
  // The caller's logout action is not called back.
  void Logout(bool keepLoginInfo) override;
  void GetConfig(std::function<void(const SDKGetConfigResult&)> callback) override;
  void AccountCenter() override;
  void PrivacyPolicy() override;
  std::string BuildHttpUrl(const std::string& path) override;
  std::string BuildSocketIOUrl(const std::string& path) override;

  // The optional interfaces.
  std::optional<std::string> ResourceVersion() const override;
  RequestHeaders GetRequestHeaders(const std::string& url) override;
  void OnHttpRequestOk(const SDKHttpResponse& response) override;
  // A new instance of the built-in template kExtraAccountSettingsTemplate for the caller to place;
  // null when the template is not registered.
  engine::GameObject* GetExtraAccountSettings() override;
  bool CheckIfFeatureRequired(const std::string& feature) override;

  // What the configuration runs loaded; none before.
  const std::optional<account::UserInfo>& UserInfo() const { return userInfo_; }
  const std::optional<ServerConfig>& serverConfig() const;
  const std::optional<VersionConfig>& config() const;
  const std::optional<qylvane::ReviewConfig>& reviewConfig() const;
  const std::optional<qylvane::PublicReviewConfig>& publicReviewConfig() const;
  bool ReviewMode() const { return reviewConfig().has_value(); }
  bool autoLoginSet() const { return _autoLoginSet; }

  Action OnChangeAccount;
  Action OnAccountChanged;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  using FinishedAction = std::function<void(const std::string&)>;

  engine::Routine AutoLogin(FinishedAction onFinished, Action onFailed, Action callerLogout);
  void NormalLogin(FinishedAction onFinished, Action onFailed, Action callerLogout);
  void SwitchFromGuest();
  bool GuestLogin() const;
  std::string AccountServiceUrl();

  std::optional<GameServerSettings> settings_;
  std::optional<RemoteConfig::Options> remoteConfigOptions_;
  std::unique_ptr<RemoteConfig> remoteConfig_;
  std::optional<account::UserInfo> userInfo_;
  // The logout relay of the running login.
  Action onLogout;
  bool _autoLoginSet = false;
};

}  // namespace qylvane
