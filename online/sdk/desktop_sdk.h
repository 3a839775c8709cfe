// A simple stand-in platform SDK (the game registers the maker's, TovrakSDK) that also reports the
// build's platform and version and quits the app. It is always initialised; it logs in with the login
// token of the client settings (the local game server's player account) by sending "kl_login" through
// the game-server transport, and without a token the login fails; a configuration check that passes,
// addresses under one game-server origin, the token as a request header, the privacy policy opened in
// the system browser.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/sdk/game_version.h"
#include "online/sdk/i_sdk_implement.h"
#include "online/sdk/sdk_optional_interfaces.h"

namespace qylvane {

class DesktopSDK : public ISDKImplement, public IRequestHeaderRequiredSDK, public ICustomAccountSettingsSDK {
 public:
  struct Settings {
    // The game server's origin, without a trailing slash.
    std::string serverUrl = "http://127.0.0.1:8080";
    std::optional<std::string> resourceUrl;
    std::string privacyPolicyUrl = "https://127.0.0.1/static/privacy-policy.html";
    // The player's login token; empty: no account, the login fails.
    std::string token;
  };

  DesktopSDK();
  explicit DesktopSDK(Settings settings) : settings_(std::move(settings)) {}

  // Registers a desktop SDK with the facade and makes the hook injector (the desktop's start-up).
  static void Install();
  static void Install(Settings settings);

  // From the build: the lower-case system name ("linux") and the version text with its parts.
  static std::string Platform();
  static std::string VersionText();
  static GameVersion Version();
  // Quits the app (through the app's quit hook).
  static void Quit();

  bool Initialized() const override { return true; }
  bool LoggedIn() const override { return *loggedIn_; }
  std::optional<std::string> AccountIdentify() const override { return std::nullopt; }
  std::optional<std::string> ResourceURL() const override { return settings_.resourceUrl; }
  bool InterceptChinaMainland() const override { return false; }
  void SetOnChangeAccount(Action action) override { onChangeAccount_ = std::move(action); }
  void SetOnAccountChanged(Action action) override { onAccountChanged_ = std::move(action); }
  // With a token: "kl_login", not blocking; its reply text goes to onFinished, a failure to onFailed.
  // Without one: onFailed, on the main-thread queue.
  void Login(std::function<void(const std::string&)> onFinished, Action onFailed, Action onLogout) override;
  // The token stays in the settings either way, so the next login is silent.
  void Logout(bool keepLoginInfo) override { *loggedIn_ = false; }
  // Success, on the main-thread queue.
  void GetConfig(std::function<void(const SDKGetConfigResult&)> callback) override;
  void AccountCenter() override;
  void PrivacyPolicy() override;
  std::string BuildHttpUrl(const std::string& path) override;
  std::string BuildSocketIOUrl(const std::string& path) override;
  // The token, when there is one.
  RequestHeaders GetRequestHeaders(const std::string& url) override;
  // The data-transfer panel, as the maker's SDK supplies it: a new instance of the template
  // kExtraAccountSettingsTemplate, or null when it is not registered.
  engine::GameObject* GetExtraAccountSettings() override;
  static constexpr const char* kExtraAccountSettingsTemplate = "DataTrans";

 private:
  Settings settings_;
  Action onChangeAccount_;
  Action onAccountChanged_;
  // Shared with a login in flight, which may finish after the SDK was replaced.
  std::shared_ptr<bool> loggedIn_ = std::make_shared<bool>(false);
};

}  // namespace qylvane
