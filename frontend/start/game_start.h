// The start scene "GameStart": signs the player in, fetches the user shop, brings the downloadable
// content up to date (catalogue check and update, then the two predownload groups with a size prompt),
// loads the level catalogue and the best scores, and prepares "MainMenu", which the start button
// enters. It owns the resource-address rewrite of every content download (installed once per process),
// the flag that decides whether a later visit repeats the update check, and the account-switch
// handlers. Failures open windows with their codes: "100" check, "101" update, "102" sizes or download,
// "300" catalogue load; each retries its own step.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/start/start_rules.h"
#include "frontend/start/start_widgets.h"
#include "ui/kit/screen.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

class GameStart : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "GameStart";
  static constexpr const char* kMainMenuScene = "MainMenu";
  static constexpr const char* kGroup = "predownload";
  // The start button's transition into the menu.
  static constexpr double kStartTransitionSeconds = 1.0;

  // Scene data.
  engine::Ref<engine::GameObject> audioSource;
  engine::Ref<engine::Text> loggedInUsername;
  engine::Ref<TweenInfo> showAccountSettingsAnim;
  engine::Ref<TweenInfo> showSDKUIAnim;
  engine::Ref<engine::Button> loginButton;
  engine::Ref<engine::RectTransform> extraArea;
  engine::Ref<engine::RectTransform> thirdPartyArea;
  engine::Ref<GameStartNowBarControl> nowBarControl;
  engine::Ref<GameStartParticleControl> particleControl;
  engine::Ref<engine::GameObject> startButton;

  // The live start screen; null without one.
  static GameStart* instance();
  // True at process start; false once the predownload completed or found nothing; true again when the
  // server reports the resources expired.
  static bool NeedRecheckUpdate();
  static void SetNeedRecheckUpdate(bool value);
  static void FlushURLMapCache();
  // The rewrite installed into the asset system (public for its tests).
  static std::string RewriteInternalId(const std::string& internalId);

  // Installs downloaded content (the built-in default base, rewritten to the SDK's resource address)
  // with its cache in `cacheDirectory`, replacing the asset system's provider.
  static engine::Result<void> InstallRemoteContent(const std::filesystem::path& cacheDirectory);

  bool loggedIn() const { return loggedIn_; }
  bool shopInfoGet() const { return shopInfoGet_; }
  bool shopInfoGetFailed() const { return shopInfoGetFailed_; }
  int shopRequests() const { return shopRequests_; }
  // Whether LoadOver asked for "MainMenu", and whether the switcher took the request.
  bool mainMenuAsked() const { return mainMenuAsked_; }
  bool mainMenuPrepared() const { return mainMenuPrepared_; }
  bool loadOver() const { return loadOver_; }
  // The predownload's last decision (diagnostics and tests).
  const PredownloadPlan& lastPlan() const { return lastPlan_; }

  void GetUserShop(int retryCount);
  void PrepareResource();
  void CheckAddressableUpdate();
  void DownloadResources(bool isRetry);
  void LoadAssetList();
  void LoadOver();
  // The start button: the prepared switch into the menu.
  void StartGame();
  void Logout();
  static void UpdateUsername();
  // The logout of the start and title screens: asks first; confirmed, a full logout and a restart.
  static void ConfirmLogout();
  // "account.loggedInUsernameText" with the SDK's account; empty while the SDK names none.
  static std::string UsernameLine();
  static void OnChangeAccount();
  static void OnAccountChanged();

 protected:
  void OnEntering() override;

 private:
  engine::Routine Begin();
  engine::Routine CheckUpdate();
  engine::Routine Download(bool isRetry);
  engine::Routine DownloadByKey(std::string key, double initProgress, double share, std::shared_ptr<bool> ok);
  engine::Routine RefreshLocaleTable();
  void OnLoggedIn();
  void ShowLoginButton(bool interactable);
  void FailureWindow(const char* titleKey, const std::string& code, std::function<void()> retry);

  bool loggedIn_ = false;
  bool shopInfoGet_ = false;
  bool shopInfoGetFailed_ = false;
  int shopRequests_ = 0;
  bool mainMenuAsked_ = false;
  bool mainMenuPrepared_ = false;
  bool loadOver_ = false;
  engine::Ref<engine::GameObject> startPage_;
  PredownloadPlan lastPlan_;
};

}  // namespace qylvane
