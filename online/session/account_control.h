// The session: the one component (kept across scene loads) that logs the player in through the SDK
// facade, keeps the user record the game server returned, starts the services that live on it
// (balances and ownership, feature flags, the challenge table), refreshes balances, flags and name
// when the app regains focus, and performs every kind of logout, each ending in a fresh start at the
// first scene. It fills the hooks through which lower services reach the user and the way back.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "online/session/user.h"

namespace qylvane {

class AccountControl : public engine::Behaviour {
 public:
  using Action = std::function<void()>;
  static constexpr const char* kFirstScene = "BeforeGame";

  // The session: its first instance sets itself here and keeps the place; it also hosts the routines
  // that must outlive a scene. Null without one.
  static AccountControl* Instance();

  // The current user record; null without a login.
  std::shared_ptr<User> user;

  void Login(Action onFinished, Action onFailed);
  // Full logout: the SDK forgets its login.
  void Logout();
  // Logout that keeps the SDK's login information, so the next start logs in silently.
  void BackToFirstScene();
  // The logout the SDK started itself; the SDK is not called back.
  void OnSDKLoggedOut();
  // Refresh of balances, feature flags and name on focus; sends nothing without a login.
  static void FetchUserInfo();

  // Applies a login answer: reads the record and starts the services in order, then onFinished. An
  // answer that is not a user record shows the internal-error popup and goes back to the first scene.
  void OnLoginAnswer(const std::string& text, const Action& onFinished);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void DoLogout(bool sdkStarted, bool keepLoginInfo);
  void InstallHooks();
  bool isInstance_ = false;
};

}  // namespace qylvane
