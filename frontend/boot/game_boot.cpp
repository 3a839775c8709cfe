/*
 * Sets up a runtime for the game in one fixed order: app root, online services, interface
 * services, templates, then scenes. Boot is the guarded entry: it keeps the root in a BootState
 * held by the current runtime, and Booted reads that same state. The parts have no such guard, so
 * calling CreateAppRoot directly makes another root that Boot and Booted know nothing of.
 */
#include "frontend/boot/game_boot.h"

#include <string>

#include "cards/card_screens.h"
#include "cards/exchange/card_scan_template.h"
#include "cards/exchange/exchange_screen.h"
#include "cards/exchange/exchange_windows.h"
#include "cards/mail/mail_template.h"
#include "collections/scene/collections_template.h"
#include "core/app/start_up_frame_settings.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene_loader.h"
#include "frontend/gate/before_game_template.h"
#include "frontend/gate/get_server_config.h"
#include "frontend/mainmenu/main_menu_template.h"
#include "frontend/settings/settings_template.h"
#include "frontend/start/data_trans.h"
#include "frontend/start/fake_game_start.h"
#include "frontend/start/game_start.h"
#include "frontend/start/game_start_template.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/modes/challenge_mode_template.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_template.h"
#include "online/broadcast/broadcast_toast.h"
#include "online/items/get_item_disp_template.h"
#include "online/payment/buy_dots_window_template.h"
#include "online/request/my_request.h"
#include "online/request/request_layer_services.h"
#include "online/sdk/sdk_helper_injector.h"
#include "online/sdk/tovrak_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/ui_game_services_installer.h"
#include "songselect/challenge/challenge_template.h"
#include "songselect/discs/disc_select_template.h"
#include "songselect/events/special_event_templates.h"
#include "songselect/mods/mods_template.h"
#include "songselect/panel/song_info_template.h"
#include "songselect/results/after_play_templates.h"
#include "songselect/scene/level_select_template.h"
#include "ui/atoms/atom_methods.h"
#include "ui/behaviours/behaviour_methods.h"
#include "ui/popups/popup_templates.h"
#include "ui/popups/window_canvas_control.h"
#include "ui/toasts/toast_control.h"
#include "ui/toasts/toast_templates.h"

namespace qylvane {

namespace {

// Held by the runtime and not in a static variable, so that each runtime, such as a test's world,
// boots for itself. An empty appRoot means not booted.
struct BootState {
  engine::Ref<engine::GameObject> appRoot;
};

}  // namespace

bool GameBoot::Booted() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  // Find can come back null and is checked for it, so asking the question works with no runtime
  // and before any boot.
  BootState* state = runtime ? runtime->Find<BootState>() : nullptr;
  return state && state->appRoot;
}

engine::GameObject& GameBoot::Boot(const Options& options) {
  BootState& state = engine::Runtime::Current().Get<BootState>();
  // The options of a repeated call are not looked at; other options need a fresh runtime.
  if (engine::GameObject* booted = state.appRoot.Get()) return *booted;
  if (options.startUpSteps) RunStartUpSteps();
  engine::GameObject& appRoot = CreateAppRoot();
  // Recorded before the installs below, so a nested call to Boot from one of them gets this root
  // and does not start a second boot. Booted() therefore turns true while the installs are still
  // running.
  state.appRoot = &appRoot;
  if (options.online)
    InstallOnline(options.server ? *options.server : GameServerSettings::LoadAtStart(), options.desktopSdk);
  InstallInterface(options.popupLayer);
  RegisterTemplates();
  RegisterScenes();
  return appRoot;
}

engine::GameObject& GameBoot::CreateAppRoot() {
  engine::GameObject& appRoot = engine::World::Current().Create(kAppRootName);
  // The root carries the scene switcher and the game manager, so it has to outlive the scenes they
  // move between.
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
  // A run can be followed from its log: one line for each scene the game enters.
  engine::SceneLoader::Current().AddActiveSceneChangedListener([](const engine::Scene&, const engine::Scene& next) {
    engine::Log::Info(std::string(kSceneLinePrefix) + next.name);
  });
  // Added first because GameManager is handed its address below; both sit on the same object.
  auto& scenes = appRoot.AddComponent<SceneManager>();
  appRoot.AddComponent<InLevelControl>();
  appRoot.AddComponent<GameManager>().sceneManager = &scenes;
  return appRoot;
}

void GameBoot::InstallOnline(const GameServerSettings& settings,
                             const std::optional<DesktopSDK::Settings>& desktopSdk) {
  // The game server's address and reply keys, shared by the SDK's addresses and the request layer.
  MyRequest::Configure(settings);
  // The result is not used: the call has the client in place before an SDK and the transport are
  // installed.
  engine::Runtime::Current().Get<engine::HttpClient>();
  if (desktopSdk) {
    // One SDK or the other is installed, never both. This one goes by its own settings, while the
    // request layer above is configured from `settings` in either case.
    DesktopSDK::Install(*desktopSdk);
  } else {
    TovrakSDK::CreateSDKObject(settings);
    SDKHelperInjector::CreateInstance();
  }
  // Comes after the branch because it applies to whichever SDK was installed.
  QylvaneServer::InstallAsSDKTransport();
  // Expired resources: the start screen's address cache goes and its next visit checks again.
  RequestLayerServices& hooks = RequestLayerServices::Current();
  hooks.flushUrlMapCache = &GameStart::FlushURLMapCache;
  // Wrapped in a lambda to fix the argument to true; the hook itself is called with none.
  hooks.setNeedRecheckUpdate = [] { GameStart::SetNeedRecheckUpdate(true); };
  GateEndpoints& endpoints = GateEndpoints::Current();
  // Endpoints are derived from the server's address only when both are empty. If just one was set
  // beforehand, the pair stays as it is and the other remains empty.
  if (endpoints.outside.empty() && endpoints.inside.empty()) endpoints = GateEndpoints::Under(settings.serverUrl);
}

void GameBoot::InstallInterface(bool popupLayer) {
  // The layer is installed first, as the argument, and its result is what the window registers
  // with. Without the layer this window is not registered either.
  if (popupLayer) BuyDotsWindowTemplate::Register(WindowCanvasControl::Install());
  ToastControl::Install();
  BroadcastToast::Install();
  UIGameServicesInstaller::Install();
  behaviours::BehaviourMethods::EnsureRegistered();
  AtomMethods::EnsureRegistered();
}

// ToastControl and BroadcastToast were already installed by InstallInterface; their templates
// follow here, still before Boot returns.
void GameBoot::RegisterTemplates() {
  PopupTemplates::Register();
  ToastTemplates::Register();
  BroadcastToast::RegisterTemplate();
  GetItemDispTemplate::Register();
  NormalModeTemplate::Register();
  ChallengeModeTemplate::Register();
  DataTransControl::RegisterTemplate();
  ModsTemplate::Register();
  CardScreens::Register();
  SongInfoTemplate::Register();
  AfterPlayTemplates::Register();
  MailTemplate::Register();
  SpecialEventTemplates::Register();
}

// Boot registers scenes but leaves entering the first one to its caller. BeforeGameTemplate, for
// one, gives the loader a name and a build function here.
void GameBoot::RegisterScenes() {
  LevelScene::Register();
  LevelSelectTemplate::Register();
  BeforeGameTemplate::Register();
  GameStartTemplate::Register();
  FakeGameStart::Register();
  DiscSelectTemplate::Register();
  SettingsTemplate::Register();
  MainMenuTemplate::Register();
  CardScanTemplate::Register();
  ExchangeWindowTemplates::Register();
  ExchangeScreenTemplate::Register();
  ChallengeTemplate::Register();
  CollectionsTemplate::Register();
}

}  // namespace qylvane
