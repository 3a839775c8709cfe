/*
 * Serves the SDK interface from the settings given at installation, with the token deciding how
 * accounts behave. With a token, Login sends a command and GetRequestHeaders supplies the header;
 * without one, Login fails and no header is given. Caller callbacks are checked for null and run
 * through LoggedCall, either from the main-thread queue or from the command's answer.
 */
#include "online/sdk/desktop_sdk.h"

#include <utility>

#include "core/app/app_hooks.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_helper_injector.h"
#include "online/sdk/sdk_utils.h"

namespace qylvane {

DesktopSDK::DesktopSDK() : DesktopSDK(Settings()) {}

void DesktopSDK::Install() { Install(Settings()); }

void DesktopSDK::Install(Settings settings) {
  // A later Install builds a new SDK whose logged-in flag starts false, whatever the earlier one
  // held.
  SDKHelper::SetImplement(std::make_shared<DesktopSDK>(std::move(settings)));
  SDKHelperInjector::CreateInstance();
}

std::string DesktopSDK::Platform() { return QV_PLATFORM_NAME; }

std::string DesktopSDK::VersionText() { return QV_APP_VERSION; }

GameVersion DesktopSDK::Version() {
  // The build refuses a version text that is not three numbers, so this parse cannot fail.
  GameVersion version;
  GameVersion::TryParse(QV_APP_VERSION, version);
  return version;
}

void DesktopSDK::Quit() { AppHooks::Current().Quit(); }

void DesktopSDK::Login(std::function<void(const std::string&)> onFinished, Action onFailed, Action) {
  if (settings_.token.empty()) {
    engine::Log::Info("The desktop has no login token: the login fails");
    // Posted instead of called here, so the caller gets its failure from the queue, as GetConfig
    // does with its success.
    engine::Runtime::Current().mainThread().Post([onFailed = std::move(onFailed)] {
      if (onFailed) engine::LoggedCall("DesktopSDK.Login", onFailed);
    });
    return;
  }
  // The callbacks capture the shared flag and not this, so an answer that comes late touches no
  // SDK object.
  SDKHelper::SendRequestToServer(
      "kl_login", std::nullopt,
      [loggedIn = loggedIn_, onFinished = std::move(onFinished)](const std::string& reply) {
        *loggedIn = true;
        // The flag is already true here, so an onFinished that asks LoggedIn() gets the new state.
        if (onFinished) engine::LoggedCall("DesktopSDK.Login", [&] { onFinished(reply); });
      },
      [loggedIn = loggedIn_, onFailed = std::move(onFailed)] {
        *loggedIn = false;
        // A failed login also clears a flag left true by an earlier success, before onFailed runs.
        if (onFailed) engine::LoggedCall("DesktopSDK.Login", onFailed);
      },
      false);
}

RequestHeaders DesktopSDK::GetRequestHeaders(const std::string&) {
  if (settings_.token.empty()) return {};
  return {{"token", settings_.token}};
}

void DesktopSDK::GetConfig(std::function<void(const SDKGetConfigResult&)> callback) {
  engine::Runtime::Current().mainThread().Post([callback = std::move(callback)] {
    if (callback) engine::LoggedCall("DesktopSDK.GetConfig", [&] { callback(SDKGetConfigResult::Success()); });
  });
}

void DesktopSDK::AccountCenter() { engine::Log::Info("The desktop has no account centre"); }

void DesktopSDK::PrivacyPolicy() { SDKUtils::OpenURL(settings_.privacyPolicyUrl); }

// The path "kl_login" gives the origin followed by "/game/kl_login". Both slashes are added here,
// so a path that starts with one would double it.
std::string DesktopSDK::BuildHttpUrl(const std::string& path) { return settings_.serverUrl + "/game/" + path; }

// The game server's socket engine path; the path argument is not used.
std::string DesktopSDK::BuildSocketIOUrl(const std::string&) {
  return settings_.serverUrl + "/websocket/tovrakgames.qylvane";
}

engine::GameObject* DesktopSDK::GetExtraAccountSettings() {
  engine::Templates& templates = engine::Templates::Current();
  // Asked first, so an unregistered template gives null and Instantiate is never called for it.
  if (!templates.Has(kExtraAccountSettingsTemplate)) return nullptr;
  return templates.Instantiate(kExtraAccountSettingsTemplate);
}

}  // namespace qylvane
