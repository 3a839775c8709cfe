/*
 * Runs the start-up as a chain of routines, each step starting the next: Begin signs in and waits
 * for the shop, CheckUpdate refreshes the catalogue and the locale table, Download fetches the two
 * groups, LoadAssetList fills the catalogue services, and LoadOver prepares the menu and unlocks
 * StartGame. A failed check, update, size query or download opens a window whose callback
 * re-enters the chain. What has to outlive the screen sits in GameStartState, where the static
 * functions reach it. The two account-switch handlers stand outside the chain: the first locks
 * input and drops the old account's data, the second reloads the catalogue and unlocks.
 */
#include "frontend/start/game_start.h"

#include <utility>
#include <vector>

#include "cards/card/card_templates.h"
#include "core/app/app_hooks.h"
#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/remote_content_provider.h"
#include "engine/assets/text_asset.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/platform/network_reachability.h"
#include "engine/scene/scene_loader.h"
#include "frontend/start/fake_game_start.h"
#include "frontend/start/resource_address.h"
#include "frontend/start/start_rules.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/payment/payment_service.h"
#include "online/sdk/sdk_helper.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "songselect/events/special_event_control.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane {

namespace {

struct GameStartState {
  engine::Ref<GameStart> instance;
  // Starts true, so the first visit runs the update check; Download clears it only once there is
  // nothing left to fetch.
  bool needRecheckUpdate = true;
  ResourceAddress addresses;
  // Tells whether the provider in use already carries the address rewrite. It belongs to that
  // provider, so InstallRemoteContent clears it when it swaps the provider.
  bool rewriteInstalled = false;
  // Taken by an account switch, given back when the new account's data is loaded.
  kit::InputLock switchLock;
};

GameStartState& State() { return engine::Runtime::Current().Get<GameStartState>(); }

// Looked up on each call rather than stored, because InstallRemoteContent can replace the
// provider.
engine::AssetProvider& Provider() { return engine::Runtime::Current().Get<engine::AssetSystem>().provider(); }

// A group the catalogue in use does not list has nothing to download: its size is 0 and its download
// is done at once, rather than a failed query that would ask again for ever.
bool CatalogueLacks(const std::string& group) {
  // The cast gives null for a provider without a catalogue; the function then answers false and
  // the group is queried in the normal way.
  auto* catalogue = dynamic_cast<engine::CatalogueProvider*>(&Provider());
  return catalogue && catalogue->catalogue().KeyOrGroup(group).empty();
}

// Adds only the services the app root still lacks, so a second call, from a later visit or an
// account switch, reuses the same ones. LevelControl comes first because the new AssetManager is
// pointed at it. Returns null when there is no GameManager, which both callers check.
AssetManager* EnsureCatalogueServices() {
  GameManager* manager = GameManager::Instance();
  if (!manager) return nullptr;
  engine::GameObject& root = manager->gameObject();
  if (!manager->levelControl) manager->levelControl = &root.AddComponent<LevelControl>();
  if (!manager->assetManager) {
    auto& assets = root.AddComponent<AssetManager>();
    assets.levelControl = manager->levelControl;
    manager->assetManager = &assets;
  }
  return manager->assetManager.Get();
}

void Track(TrackingEventType type, const std::string& text) { SDKHelper::TrackEvent(type, text); }

}  // namespace

GameStart* GameStart::instance() { return State().instance.Get(); }
bool GameStart::NeedRecheckUpdate() { return State().needRecheckUpdate; }
void GameStart::SetNeedRecheckUpdate(bool value) { State().needRecheckUpdate = value; }
void GameStart::FlushURLMapCache() { State().addresses.Flush(); }

// Reads the SDK's resource address on every call, so the rewrite does not hold on to the address
// that was current when it was installed.
std::string GameStart::RewriteInternalId(const std::string& internalId) {
  return State().addresses.Rewrite(internalId, SDKHelper::ResourceURL());
}

engine::Result<void> GameStart::InstallRemoteContent(const std::filesystem::path& cacheDirectory) {
  engine::RemoteContentSettings settings;
  settings.resourceUrl = ResourceAddress::kDefaultBase;
  settings.cacheDirectory = cacheDirectory;
  auto opened = engine::RemoteContentProvider::Open(std::move(settings));
  // On failure the function leaves before SetProvider, so the asset system keeps the provider it
  // had.
  if (!opened) return engine::Error(opened.error());
  // Card layouts are templates built in code, named by the catalogue's "template" entries.
  (*opened)->RegisterLoader("template", &CardTemplates::LoadTemplateAsset);
  engine::Runtime::Current().Get<engine::AssetSystem>().SetProvider(
      std::shared_ptr<engine::AssetProvider>(std::move(opened).value()));
  // The new provider has no rewrite yet; clearing the flag makes the next CheckUpdate install it.
  State().rewriteInstalled = false;
  return {};
}

void GameStart::OnEntering() { StartRoutine(Begin(), "GameStart"); }

// The fixed pauses add up to at least 5 seconds before the update check or catalogue load: 2 after
// the login call, 1 after the bar is shown, 1 after the particles start, and 1 in the closing
// delay. Each wait for the player or the shop comes on top.
engine::Routine GameStart::Begin() {
  State().instance = this;
  if (engine::GameObject* extra = SDKHelper::GetExtraAccountSettings(); extra && extraArea)
    extra->transform().SetParent(extraArea.Get(), false);
  if (engine::GameObject* page = SDKHelper::GetGameStartPage()) {
    startPage_ = page;
    if (thirdPartyArea) page->transform().SetParent(thirdPartyArea.Get(), false);
  }
  AccountControl* account = AccountControl::Instance();
  // The first visit creates the session object and keeps it across scene changes; later visits
  // find the same AccountControl and skip this.
  if (!account) {
    engine::GameObject& session = engine::World::Current().Create("Session");
    engine::SceneLoader::Current().DontDestroyOnLoad(session);
    account = &session.AddComponent<AccountControl>();
  }
  // Login is not awaited here. Its outcome arrives through OnLoggedIn or the sign-in button, and
  // the waits below watch the flags those callbacks set.
  account->Login(kit::Bound(*this, &GameStart::OnLoggedIn),
                 kit::Bound(*this, [](GameStart& s) { s.ShowLoginButton(true); }));
  co_await engine::WaitSeconds(2);
  engine::WaitUntil shopArrived([this] { return shopInfoGet_; });
  // Three cases for the SDK's page: not signed in or a shop request already failed, bring it in
  // now; signed in with the request still open, wait for its first outcome; shop already there,
  // leave it out.
  if (startPage_ && (!loggedIn_ || shopInfoGetFailed_)) {
    if (showSDKUIAnim) showSDKUIAnim->Play();
    co_await engine::WaitSeconds(2);
  } else if (startPage_ && !shopInfoGet_) {
    // Ends on success or on the first failure, so the SDK page can come in while GetUserShop is
    // still retrying.
    engine::WaitUntil settled([this] { return shopInfoGet_ || shopInfoGetFailed_; });
    co_await settled;
    if (!shopInfoGet_) {
      if (showSDKUIAnim) showSDKUIAnim->Play();
      co_await engine::WaitSeconds(2);
    }
  }
  // Has no time limit: only a successful shop request sets the flag. After the last failed retry
  // the player gets on through the sign-in button, which calls PrepareResource.
  co_await shopArrived;
  if (nowBarControl) nowBarControl->Show();
  if (loginButton) loginButton->gameObject().SetActive(false);
  co_await engine::WaitSeconds(1);
  if (particleControl) particleControl->gameObject().SetActive(true);
  co_await engine::WaitSeconds(1);
  SimpleCoroutine::SimpleDelay(*this, 1, kit::Bound(*this, [](GameStart& s) {
    // The flag is read when the delay ends. If an earlier visit finished the predownload, the
    // check and the download are skipped and the catalogue is loaded directly.
    if (NeedRecheckUpdate()) {
      s.CheckAddressableUpdate();
    } else {
      s.LoadAssetList();
    }
  }));
}

void GameStart::OnLoggedIn() {
  loggedIn_ = true;
  // Both handlers are static functions, so an account switch made after this screen is gone still
  // reaches them.
  SDKHelper::SetOnChangeAccount(&GameStart::OnChangeAccount);
  SDKHelper::SetOnAccountChanged(&GameStart::OnAccountChanged);
  GetUserShop(3);
}

void GameStart::ShowLoginButton(bool interactable) {
  if (!loginButton) return;
  loginButton->gameObject().SetActive(true);
  loginButton->SetInteractable(interactable);
}

// Calls itself on failure with one retry fewer. A start value of 3 gives at most four requests (3,
// 2, 1, 0), and the sign-in button comes back only after the fourth fails.
void GameStart::GetUserShop(int retryCount) {
  ++shopRequests_;
  QylvaneServer::GetUserShop(false, false, kit::Bound(*this, [](GameStart& s) { s.shopInfoGet_ = true; }),
                             kit::Bound(*this, [retryCount](GameStart& s) {
                               s.shopInfoGetFailed_ = true;
                               if (retryCount > 0) {
                                 s.GetUserShop(retryCount - 1);
                               } else {
                                 s.ShowLoginButton(true);
                               }
                             }));
}

// The sign-in button's action, which resumes at whatever is missing: nothing left to do hides the
// button, a signed-in player without the shop gets a new round of requests, and otherwise the
// login runs again.
void GameStart::PrepareResource() {
  if (loggedIn_ && shopInfoGet_) {
    if (loginButton) loginButton->gameObject().SetActive(false);
    return;
  }
  // Disabled while the attempt runs, so that a second tap cannot start another;
  // ShowLoginButton(true) enables it again when the attempt fails.
  if (loginButton) loginButton->SetInteractable(false);
  if (loggedIn_) {
    GetUserShop(3);
    return;
  }
  if (AccountControl* account = AccountControl::Instance()) {
    account->Login(kit::Bound(*this, &GameStart::OnLoggedIn),
                   kit::Bound(*this, [](GameStart& s) { s.ShowLoginButton(true); }));
  }
}

void GameStart::FailureWindow(const char* titleKey, const std::string& code, std::function<void()> retry) {
  WindowCanvasControl* windows = WindowCanvasControl::Instance();
  if (!windows) {
    engine::Log::Error("The start screen has no popup factory: failure " + code + " is not shown");
    return;
  }
  // The callback ignores which choice was made: closing the window in either way runs the retry.
  windows->LocalizedPopupWindow(
      titleKey, "system.updateFailedText",
      [retry = std::move(retry)](int32_t) {
        if (retry) retry();
      },
      0, code);
}

void GameStart::CheckAddressableUpdate() { StartRoutine(CheckUpdate(), "CheckAddressableUpdate"); }

engine::Routine GameStart::CheckUpdate() {
  GameStartState& state = State();
  engine::AssetProvider& provider = Provider();
  // The rewrite has to be in place before the first catalogue query, so that its addresses are
  // rewritten too.
  if (!state.rewriteInstalled) {
    provider.SetInternalIdTransform(&GameStart::RewriteInternalId);
    state.rewriteInstalled = true;
  }
  auto retry = kit::Bound(*this, &GameStart::CheckAddressableUpdate);
  engine::AsyncHandle<std::vector<std::string>> check = provider.CheckForCatalogueUpdates();
  engine::WaitUntil checked([check] { return check.IsDone(); });
  co_await checked;
  // Status and ids are copied out, and the error logged, before Release gives the handle up; the
  // code below uses only the copies.
  const engine::AsyncStatus status = check.Status();
  const std::vector<std::string> ids = check.Result();
  if (status != engine::AsyncStatus::Succeeded) engine::Log::Error("Catalogue check failed: " + check.Error());
  check.Release();
  if (status != engine::AsyncStatus::Succeeded) {
    FailureWindow("system.checkForUpdatesFailed", "100", retry);
    co_return;
  }
  // With no ids the catalogue is current, and the routine goes on to the locale table and the
  // download sizes, since content may still be missing.
  if (!ids.empty()) {
    engine::AsyncHandle<bool> update = provider.UpdateCatalogues(ids);
    engine::WaitUntil updated([update] { return update.IsDone(); });
    co_await updated;
    // A failed update is as much a failure as one that throws.
    if (update.Status() != engine::AsyncStatus::Succeeded || !update.Result()) {
      engine::Log::Error("Catalogue update failed: " + update.Error());
      FailureWindow("system.checkForUpdatesFailed", "101", retry);
      co_return;
    }
  }
  // Awaited before the download starts, so that texts looked up from there on can come from the
  // refreshed table.
  co_await RefreshLocaleTable();
  DownloadResources(false);
}

engine::Routine GameStart::RefreshLocaleTable() {
  // The player's language is tried first and English second, and the first table that loads ends
  // the routine. With language id "fr" the keys are "local.fr" and "local.en".
  const std::string keys[] = {"local." + MultiLanguageService::LanguageId(), "local.en"};
  for (const std::string& key : keys) {
    engine::AssetHandle<engine::TextAsset> table = Provider().LoadAsset<engine::TextAsset>(key);
    engine::WaitUntil loaded([table] { return table.IsDone(); });
    co_await loaded;
    std::shared_ptr<engine::TextAsset> text = table.Result();
    const bool ok = table.Status() == engine::AsyncStatus::Succeeded && text;
    if (ok) MultiLanguageService::LoadText(text->bytes);
    // Released on success and failure alike, and only after LoadText has had the bytes.
    table.Release();
    if (ok) co_return;
  }
  engine::Log::Warning("No locale table in the downloaded content: the built-in texts stay");
}

void GameStart::DownloadResources(bool isRetry) { StartRoutine(Download(isRetry), "DownloadResources"); }

engine::Routine GameStart::Download(bool isRetry) {
  // One group common to all languages and one for the current language: with "fr" they are
  // "predownload" and "predownload_fr".
  const std::string keys[2] = {kGroup, std::string(kGroup) + "_" + MultiLanguageService::LanguageId()};
  engine::AssetProvider& provider = Provider();
  // Keeps one entry per key, in the same order. A group the catalogue lacks gets an empty handle,
  // so that index i still matches keys[i] and its size stays 0.
  std::vector<engine::AsyncHandle<int64_t>> queries;
  for (const std::string& key : keys)
    queries.push_back(CatalogueLacks(key) ? engine::AsyncHandle<int64_t>() : provider.GetDownloadSize(key));
  // Both queries are already running at this point, so the wait lasts as long as the slower one.
  // Empty handles count as finished.
  engine::WaitUntil sized([queries] {
    for (const auto& q : queries)
      if (q.IsValid() && !q.IsDone()) return false;
    return true;
  });
  co_await sized;
  int64_t sizes[2] = {0, 0};
  bool failed = false;
  // Goes through both queries even after a failure, so that each error is logged, while the player
  // sees a single window.
  for (size_t i = 0; i < 2; ++i) {
    if (!queries[i].IsValid()) continue;
    if (queries[i].Status() != engine::AsyncStatus::Succeeded) {
      engine::Log::Error("Download size of " + keys[i] + " failed: " + queries[i].Error());
      failed = true;
    }
    sizes[i] = queries[i].Result();
  }
  if (failed) {
    // Keeps isRetry as it was, because no download has started yet; a failed download in
    // DownloadByKey asks again with true.
    FailureWindow("system.updateFailedTitle", "102",
                  kit::Bound(*this, [isRetry](GameStart& s) { s.DownloadResources(isRetry); }));
    co_return;
  }
  const PredownloadPlan plan = PredownloadRule::Decide(sizes[0], sizes[1], isRetry);
  lastPlan_ = plan;
  // Nothing to fetch counts as a completed predownload, so the flag is cleared here just as it is
  // after a real download.
  if (plan.step == PredownloadPlan::Step::Skip) {
    SetNeedRecheckUpdate(false);
    LoadAssetList();
    co_return;
  }
  if (plan.step == PredownloadPlan::Step::Prompt) {
    // Read once before the prompt, so the popup and continue events are sent as a pair even if the
    // network changes while the player decides.
    const bool carrier = engine::NetworkReachabilityService::Current().Reachability() ==
                         engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    if (carrier) Track(TrackingEventType::CarrierDataNetworkHotPatchPopup, plan.trackingText);
    if (nowBarControl) nowBarControl->SetStatus(plan.sizeText);
    if (particleControl) particleControl->PlayMoveForwardAnim();
    // Shared between the button callback and this routine, so the flag stays valid for whichever
    // of the two lives longer.
    auto confirmed = std::make_shared<bool>(false);
    if (nowBarControl) nowBarControl->WaitForConfirmDownload([confirmed] { *confirmed = true; });
    engine::WaitUntil mayStart([confirmed] { return *confirmed; });
    co_await mayStart;
    if (particleControl) particleControl->PlayDownloadAnim();
    if (carrier) Track(TrackingEventType::CarrierDataNetworkHotPatchContinue, plan.trackingText);
  }
  Track(TrackingEventType::HotPatchStart, plan.trackingText);
  double progress = 0;
  auto ok = std::make_shared<bool>(false);
  // A routine hands back no value, so success comes through the shared flag. When it stays false,
  // DownloadByKey has already opened the failure window and this routine just ends.
  co_await DownloadByKey(keys[0], 0, plan.Share1(), ok);
  if (!*ok) co_return;
  progress += plan.Share1();
  *ok = false;
  // The second group's part of the bar begins where the first ended: with shares of 0.75 and 0.25
  // it runs from 0.75 to 1.
  co_await DownloadByKey(keys[1], progress, plan.Share2(), ok);
  if (!*ok) co_return;
  Track(TrackingEventType::HotPatchOver, plan.trackingText);
  // Cleared only after both groups are in; a failure above leaves it set, so a later visit checks
  // again.
  SetNeedRecheckUpdate(false);
  if (nowBarControl) nowBarControl->SetProgress(1);
  LoadAssetList();
}

engine::Routine GameStart::DownloadByKey(std::string key, double initProgress, double share, std::shared_ptr<bool> ok) {
  const auto show = [this](double p) {
    if (nowBarControl) nowBarControl->SetProgress(static_cast<float>(p));
  };
  if (CatalogueLacks(key)) {
    show(initProgress + share);
    *ok = true;
    co_return;
  }
  engine::AsyncHandle<bool> download = Provider().DownloadDependencies(key);
  while (!download.IsDone()) {
    // Maps the group's own progress into its part of the bar. Starting at 0.75 with a share of
    // 0.25, a Percent() of 0.5 shows 0.875.
    show(initProgress + download.GetDownloadStatus().Percent() * share);
    co_await engine::WaitSeconds(0.1);
  }
  const bool succeeded = download.Status() == engine::AsyncStatus::Succeeded;
  if (!succeeded) engine::Log::Error("Download of " + key + " failed: " + download.Error());
  download.Release();
  if (succeeded) {
    show(initProgress + share);
    *ok = true;
    co_return;
  }
  // The retry restarts Download as a whole, sizes included, rather than this group alone.
  FailureWindow("system.updateFailedTitle", "102", kit::Bound(*this, [](GameStart& s) { s.DownloadResources(true); }));
}

void GameStart::LoadAssetList() {
  AssetManager* assets = EnsureCatalogueServices();
  if (!assets) {
    engine::Log::Error("The start screen has no app root: the catalogue is not loaded");
    return;
  }
  // The routine runs on the AssetManager, which sits on the app root, and not on this screen. Its
  // callback loads the scores and events first and calls LoadOver last, so the start button opens
  // onto complete data.
  assets->StartRoutine(assets->LoadAssetList(kit::Bound(*this,
                                                        [](GameStart& s) {
                                                          if (GameManager* manager = GameManager::Instance())
                                                            if (manager->levelControl)
                                                              manager->levelControl->LoadScoreInfo();
                                                          // The discs' special events follow the catalogue.
                                                          SpecialEventControl::Ensure().Init();
                                                          s.LoadOver();
                                                        })),
                       AssetManager::kRoutineName);
}

void GameStart::LoadOver() {
  if (nowBarControl) nowBarControl->ToFinalState();
  if (particleControl) particleControl->DownloadOver();
  UpdateUsername();
  if (showAccountSettingsAnim) {
    showAccountSettingsAnim->gameObject().SetActive(true);
    showAccountSettingsAnim->Play();
  }
  mainMenuAsked_ = true;
  SceneManager* scenes = GameManager::CurrentSceneManager();
  mainMenuPrepared_ = scenes && scenes->PreparedNextScene(kMainMenuScene);
  // Only logged: the load still counts as over, and mainMenuPrepared_ keeps the outcome.
  if (!mainMenuPrepared_) engine::Log::Warning("The main menu could not be prepared");
  if (audioSource) audioSource->SetActive(true);
  // Set last, because StartGame ignores taps until it is true.
  loadOver_ = true;
}

void GameStart::StartGame() {
  if (!loadOver_) return;
  if (SceneManager* scenes = GameManager::CurrentSceneManager())
    scenes->StartNextScenePrepared(kStartTransitionSeconds);
}

std::string GameStart::UsernameLine() {
  const std::optional<std::string> identity = SDKHelper::AccountIdentify();
  if (!identity || identity->empty()) return {};
  return MultiLanguageService::FormatLocaleText("account.loggedInUsernameText", {*identity});
}

void GameStart::Logout() { ConfirmLogout(); }

void GameStart::ConfirmLogout() {
  WindowCanvasControl* windows = WindowCanvasControl::Instance();
  if (!windows) return;
  windows->LocalizedPopupWindow(
      "account.confirmLogoutTitle", "account.confirmLogoutText",
      [](int32_t choice) {
        // Only choice 1 signs out; every other answer leaves the session as it is.
        if (choice != 1) return;
        if (AccountControl* account = AccountControl::Instance()) account->Logout();
      },
      1);
}

void GameStart::UpdateUsername() {
  GameStart* live = instance();
  if (live && live->loggedInUsername) live->loggedInUsername->SetText(UsernameLine());
}

void GameStart::OnChangeAccount() {
  // The lock is stored in the shared state, not in a local, because it has to last from here until
  // OnAccountChanged has loaded the new account's data.
  State().switchLock = kit::InputLock::Take(kit::InputLock::Touch::Animated, true);
  if (AccountControl* account = AccountControl::Instance()) account->user.reset();
  UserShopCache::SetUserShopInfo(std::nullopt);
  PaymentService::Logout();
}

void GameStart::OnAccountChanged() {
  // Both screens are told, since the switch can happen on either; each call does nothing without a
  // live one.
  UpdateUsername();
  FakeGameStart::UpdateUsername();
  AssetManager* assets = EnsureCatalogueServices();
  if (!assets) {
    // There is nothing to load without an app root, so the lock is given back at once; otherwise
    // input would stay blocked.
    State().switchLock.Release();
    return;
  }
  // The callback captures no screen, so the reload works wherever the player is. It releases the
  // lock as its last act, after the scores and special events match the new account.
  assets->StartRoutine(assets->LoadAssetList([] {
    if (GameManager* manager = GameManager::Instance())
      if (manager->levelControl) manager->levelControl->LoadScoreInfo();
    SpecialEventControl::Ensure().Init();
    State().switchLock.Release();
  }),
                       AssetManager::kRoutineName);
}

}  // namespace qylvane
