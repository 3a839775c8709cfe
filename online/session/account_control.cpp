/*
 * Keeps one session component across scene loads and gives the rest of the client access to the
 * player it holds. Awake claims the single instance and installs hooks, which look the session up
 * again on each call instead of holding it. Login passes the SDK's answer to OnLoginAnswer, which
 * stores the record in `user` and then starts the services that read it. The three kinds of logout
 * all run through DoLogout, which drops the record, resets what the old scene left behind and
 * loads the first scene.
 */
#include "online/session/account_control.h"

#include <utility>

#include "core/app/app_hooks.h"
#include "core/app/app_services.h"
#include "core/app/game_manager.h"
#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "engine/core/logged_call.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/json_reader.h"
#include "online/items/global_item_id_control.h"
#include "online/neighbours/challenge_data.h"
#include "online/neighbours/mail_sync.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/payment/payment_service.h"
#include "online/request/request_layer_services.h"
#include "online/sdk/sdk_game_services.h"
#include "online/sdk/sdk_helper.h"
#include "online/server/qylvane_server.h"
#include "online/session/game_features.h"
#include "online/session/session_hooks.h"
#include "online/session/ui_game_services_installer.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/bound.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {

namespace {

struct SessionInstance {
  engine::Ref<AccountControl> instance;
};

// The pointer is borrowed from the session's shared record. A logout or another login replaces
// that record, so fetch the pointer again for each use and don't store it.
User* CurrentUser() {
  AccountControl* account = AccountControl::Instance();
  return account ? account->user.get() : nullptr;
}

void RegisterFirstSceneStandIn() {
  // The start scene belongs to the front end; until it is built a bare scene of its name stands in.
  engine::SceneLoader& loader = engine::SceneLoader::Current();
  if (!loader.IsRegistered(AccountControl::kFirstScene))
    loader.Register(AccountControl::kFirstScene, [] { engine::World::Current().Create(AccountControl::kFirstScene); });
}

}  // namespace

AccountControl* AccountControl::Instance() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  // The lookup can come back empty before an Awake has stored an instance; callers then get null,
  // just as they do without a runtime.
  SessionInstance* state = runtime->Find<SessionInstance>();
  return state ? state->instance.Get() : nullptr;
}

void AccountControl::Awake() {
  // A second instance leaves here before isInstance_ is set and before it touches the hooks, so
  // its own OnDestroy later changes nothing for the first one.
  if (AccountControl* first = AccountControl::Instance(); first && first != this) {
    engine::Destroy(this);
    return;
  }
  isInstance_ = true;
  engine::Runtime::Current().Get<SessionInstance>().instance = this;
  engine::DontDestroyOnLoad(gameObject());
  InstallHooks();
}

void AccountControl::OnDestroy() {
  // A duplicate turned away in Awake is destroyed too, and clearing the hook for it would cut the
  // live session off from its user. The other hooks stay installed: they ask Instance() on each
  // call, and give no user or do nothing once it returns null.
  if (!isInstance_) return;
  SessionHooks::Current().user = {};
}

void AccountControl::InstallHooks() {
  SessionHooks::Current().user = [] { return CurrentUser(); };
  RequestLayerServices& request = RequestLayerServices::Current();
  request.sessionUserId = []() -> std::optional<std::string> {
    if (User* current = CurrentUser()) return current->_id;
    return std::nullopt;
  };
  request.appendOwnAchievement = [](const AchievementInfo& achievement) {
    // A header may name an achievement the record holds already (a replayed reply): keep one entry.
    User* current = CurrentUser();
    if (!current) return;
    for (const AchievementInfo& held : current->getOwnAchievements) {
      if (held.achievementId == achievement.achievementId) return;
    }
    current->getOwnAchievements.push_back(achievement);
  };
  request.addItem = [](const std::string& itemId, int count) { GlobalItemIdControl::AddItem(itemId, count); };
  request.backToFirstScene = [] {
    if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
  };
  request.logout = [] {
    if (AccountControl* account = AccountControl::Instance()) account->Logout();
  };
  request.mailSyncId = [] {
    User* current = CurrentUser();
    return current ? current->mailSyncId : std::string();
  };
  request.mailSync = [] { MailSync::Sync(); };
  SDKGameServices& sdk = SDKGameServices::Current();
  sdk.username = []() -> std::optional<std::string> {
    if (User* current = CurrentUser()) return current->username;
    return std::nullopt;
  };
  sdk.backToFirstScene = [] {
    if (AccountControl* account = AccountControl::Instance()) account->BackToFirstScene();
  };
  AppServices::Current().fetchUserInfo = [] { FetchUserInfo(); };
  UIGameServicesInstaller::Install();
}

void AccountControl::Login(Action onFinished, Action onFailed) {
  // The answer arrives through a callback, so the component is held by a Ref that is tested first.
  // If the component is gone by then, the answer is dropped and onFinished is not called.
  engine::Ref<AccountControl> self(this);
  SDKHelper::Login(
      [self, onFinished = std::move(onFinished)](const std::string& text) {
        if (self) self->OnLoginAnswer(text, onFinished);
      },
      std::move(onFailed),
      [] {
        // This callback may come long after the login, so it looks up the current session instead
        // of using `self`.
        if (AccountControl* account = AccountControl::Instance()) account->OnSDKLoggedOut();
      });
}

void AccountControl::OnLoginAnswer(const std::string& text, const Action& onFinished) {
  // A record that can't be read leaves `user` as it was and starts no service; onFinished is
  // skipped as well.
  auto record = engine::ReadJson<User>(text);
  if (!record.ok()) {
    engine::Log::Error("The login answer is not a user record: " + record.error());
    AppHooks::PopupRequest request;
    request.titleKey = "system.error";
    request.textKey = "system.internalError";
    AppHooks::Current().ShowPopup(request, kit::Bound(*this, &AccountControl::BackToFirstScene));
    return;
  }
  // The record has to be in place before the services start. UpdateFeatures compares its argument
  // with the session's user, and since both are the same object here it skips copying the flags.
  // onFinished comes last, so it finds the payment service, the flags and the challenge table
  // already set.
  user = std::make_shared<User>(std::move(record).value());
  PaymentService::Init(user);
  GameFeatures::UpdateFeatures(*user);
  ChallengeData::Set(std::make_shared<ChallengeLevelTable>(user->challenge), user->challengeProgress);
  if (onFinished) engine::LoggedCall("AccountControl.Login onFinished", onFinished);
}

void AccountControl::Logout() { DoLogout(false, false); }

void AccountControl::BackToFirstScene() { DoLogout(false, true); }

void AccountControl::OnSDKLoggedOut() { DoLogout(true, false); }

// Logout passes (false, false), BackToFirstScene (false, true) and OnSDKLoggedOut (true, false).
// keepLoginInfo matters only when sdkStarted is false, because it goes nowhere but to the SDK's
// logout; the steps after that are the same for all three.
void AccountControl::DoLogout(bool sdkStarted, bool keepLoginInfo) {
  if (!sdkStarted) SDKHelper::Logout(keepLoginInfo);
  // From here on the user hooks report no user, so whatever the following steps set off no longer
  // finds the old record through the session.
  user = nullptr;
  PaymentService::Logout();
  UserShopCache::SetUserShopInfo(std::nullopt);
  SaveManagement::Current().SaveString(SaveManagement::kPassword, "");
  if (SceneManager* scenes = GameManager::CurrentSceneManager()) scenes->ClearDontDestroyOnLoadObject();
  // Called once for each value of the flag, so that neither group of blockers stays held in the
  // first scene.
  TouchBlocker::ReleaseAll(false);
  TouchBlocker::ReleaseAll(true);
  BottomBar::BackLock().UnlockAll();
  // The loader finds scenes by name, so the name must be registered before LoadScene asks for it.
  RegisterFirstSceneStandIn();
  engine::SceneLoader::Current().LoadScene(kFirstScene, engine::LoadSceneMode::Single);
}

void AccountControl::FetchUserInfo() {
  AccountControl* account = AccountControl::Instance();
  if (!account || !account->user || !SDKHelper::LoggedIn()) return;
  QylvaneServer::FetchUserInfo(
      [](const User& fetched) {
        // The player may have logged out while the request was under way; the reply is then
        // ignored. Otherwise `fetched` is a separate record, and UpdateFeatures copies its flags
        // into the session's user.
        if (!CurrentUser()) return;
        PaymentService::UpdateBalance(fetched);
        GameFeatures::UpdateFeatures(fetched);
      },
      {});
}

}  // namespace qylvane
