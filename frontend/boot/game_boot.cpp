#include "frontend/boot/game_boot.h"

#include "cards/card_screens.h"
#include "cards/exchange/card_scan_template.h"
#include "cards/exchange/exchange_screen.h"
#include "cards/exchange/exchange_windows.h"
#include "core/app/start_up_frame_settings.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/scene/scene_loader.h"
#include "frontend/mainmenu/main_menu_template.h"
#include "gameplay/level/level_scene.h"
#include "gameplay/modes/challenge_mode_template.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_template.h"
#include "online/broadcast/broadcast_toast.h"
#include "online/items/get_item_disp_template.h"
#include "online/payment/buy_dots_window_template.h"
#include "online/request/my_request.h"
#include "online/sdk/sdk_helper_injector.h"
#include "online/sdk/tovrak_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/ui_game_services_installer.h"
#include "songselect/challenge/challenge_template.h"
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

struct BootState {
  engine::Ref<engine::GameObject> appRoot;
};

}  // namespace

bool GameBoot::Booted() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  BootState* state = runtime ? runtime->Find<BootState>() : nullptr;
  return state && state->appRoot;
}

engine::GameObject& GameBoot::Boot(const Options& options) {
  BootState& state = engine::Runtime::Current().Get<BootState>();
  if (engine::GameObject* booted = state.appRoot.Get()) return *booted;
  if (options.startUpSteps) RunStartUpSteps();
  engine::GameObject& appRoot = CreateAppRoot();
  state.appRoot = &appRoot;
  if (options.online) InstallOnline(options.server ? *options.server : GameServerSettings::LoadAtStart());
  InstallInterface(options.popupLayer);
  RegisterTemplates();
  RegisterScenes();
  return appRoot;
}

engine::GameObject& GameBoot::CreateAppRoot() {
  engine::GameObject& appRoot = engine::World::Current().Create(kAppRootName);
  engine::SceneLoader::Current().DontDestroyOnLoad(appRoot);
  // A run can be followed from its log: one line for each scene the game enters.
  engine::SceneLoader::Current().AddActiveSceneChangedListener(
      [](const engine::Scene&, const engine::Scene& next) { engine::Log::Info("scene " + next.name); });
  auto& scenes = appRoot.AddComponent<SceneManager>();
  appRoot.AddComponent<InLevelControl>();
  appRoot.AddComponent<GameManager>().sceneManager = &scenes;
  return appRoot;
}

void GameBoot::InstallOnline(const GameServerSettings& settings) {
  // The game server's address and reply keys, shared by the SDK's addresses and the request layer.
  MyRequest::Configure(settings);
  engine::Runtime::Current().Get<engine::HttpClient>();
  TovrakSDK::CreateSDKObject(settings);
  SDKHelperInjector::CreateInstance();
  QylvaneServer::InstallAsSDKTransport();
}

void GameBoot::InstallInterface(bool popupLayer) {
  if (popupLayer) BuyDotsWindowTemplate::Register(WindowCanvasControl::Install());
  ToastControl::Install();
  BroadcastToast::Install();
  UIGameServicesInstaller::Install();
  behaviours::BehaviourMethods::EnsureRegistered();
  AtomMethods::EnsureRegistered();
}

void GameBoot::RegisterTemplates() {
  PopupTemplates::Register();
  ToastTemplates::Register();
  BroadcastToast::RegisterTemplate();
  GetItemDispTemplate::Register();
  NormalModeTemplate::Register();
  ChallengeModeTemplate::Register();
  CardScreens::Register();
  SongInfoTemplate::Register();
  AfterPlayTemplates::Register();
}

void GameBoot::RegisterScenes() {
  LevelScene::Register();
  LevelSelectTemplate::Register();
  MainMenuTemplate::Register();
  CardScanTemplate::Register();
  ExchangeWindowTemplates::Register();
  ExchangeScreenTemplate::Register();
  ChallengeTemplate::Register();
}

}  // namespace qylvane
