// The platform SDK of the desktop build, until the maker's own exists: always initialised, never
// logged in (there is no account service here, so a login fails), a configuration check that passes,
// addresses under one game-server origin, the privacy policy opened in the system browser, none of the
// optional interfaces, and the platform and version the build was made with.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/sdk/game_version.h"
#include "online/sdk/i_sdk_implement.h"

namespace qylvane {

class DesktopSDK : public ISDKImplement {
 public:
  struct Settings {
    // The game server's origin, without a trailing slash.
    std::string serverUrl = "http://127.0.0.1:8080";
    std::optional<std::string> resourceUrl;
    std::string privacyPolicyUrl = "https://127.0.0.1/static/privacy-policy.html";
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
  bool LoggedIn() const override { return false; }
  std::optional<std::string> AccountIdentify() const override { return std::nullopt; }
  std::optional<std::string> ResourceURL() const override { return settings_.resourceUrl; }
  bool InterceptChinaMainland() const override { return false; }
  void SetOnChangeAccount(Action action) override { onChangeAccount_ = std::move(action); }
  void SetOnAccountChanged(Action action) override { onAccountChanged_ = std::move(action); }
  // onFailed, on the main-thread queue.
  void Login(std::function<void(const std::string&)> onFinished, Action onFailed, Action onLogout) override;
  void Logout(bool keepLoginInfo) override {}
  // Success, on the main-thread queue.
  void GetConfig(std::function<void(const SDKGetConfigResult&)> callback) override;
  void AccountCenter() override;
  void PrivacyPolicy() override;
  std::string BuildHttpUrl(const std::string& path) override;
  std::string BuildSocketIOUrl(const std::string& path) override;

 private:
  Settings settings_;
  Action onChangeAccount_;
  Action onAccountChanged_;
};

}  // namespace qylvane
