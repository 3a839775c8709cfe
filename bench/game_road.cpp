/*
 * Sets up a data folder and a local server, then steers the game from its boot to the main menu.
 * GamePlace sets the environment variables that locate both, so it has to exist before ServerBoot
 * and InstallCachedContent run. StartRoad keeps no screen pointers: each Step looks up the current
 * window, start screen and menu afresh.
 */
#include "bench/game_road.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "core/app/game_manager.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_loader.h"
#include "frontend/mainmenu/main_menu_control.h"
#include "frontend/start/game_start.h"
#include "online/request/game_server_settings.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane::bench {

GamePlace& GamePlace::Instance(const std::string& pack) {
  // The first call's pack decides what is served; later calls get the same server whatever pack
  // they pass.
  static GamePlace place(pack);
  return place;
}

GamePlace::GamePlace(const std::string& pack) {
  // The process id keeps parallel runs apart, and the removal clears what an earlier process with
  // the same id left.
  root_ = std::filesystem::temp_directory_path() / ("qv_bench_game_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_);
  ::setenv("XDG_CONFIG_HOME", root_.c_str(), 1);
  testing::DevServer::Options options;
  options.contentDir = pack;
  server_ = std::make_unique<testing::DevServer>(options);
  ::setenv("QV_SERVER_CONFIG", server_->ClientConfigPath().c_str(), 1);
}

GamePlace::~GamePlace() {
  server_.reset();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

GameBoot::Options ServerBoot(const std::string& resourceUrl) {
  const GameServerSettings settings = GameServerSettings::LoadAtStart();
  settings.ApplyTransportSettings();
  GameBoot::Options boot;
  boot.server = settings;
  DesktopSDK::Settings desktop;
  desktop.serverUrl = settings.serverUrl;
  desktop.token = settings.token;
  desktop.resourceUrl = resourceUrl;
  boot.desktopSdk = desktop;
  return boot;
}

void InstallCachedContent() {
  if (auto installed = GameStart::InstallRemoteContent(engine::Preferences::DefaultDirectory() / "content"); !installed)
    throw std::runtime_error("the content cache: " + installed.error());
}

bool StartRoad::Step() {
  // Nobody answers windows here, so an open one ends the run with its text instead of a wait
  // without end.
  if (WindowControl* window = WindowStack::Current().Top()) {
    const std::string title = window->titleText ? window->titleText->text() : "";
    const std::string text = window->tipTextText ? window->tipTextText->text() : "";
    throw std::runtime_error("stopped at the window \"" + title + "\": " + text);
  }
  if (GameStart* start = GameStart::instance()) {
    GameStartNowBarControl* bar = start->nowBarControl.Get();
    // Step runs every frame, so a prompt whose awaiter has completed is not confirmed again.
    if (confirmDownload_ && bar && bar->state() == 1 && !bar->awaiter().completed()) bar->Confirm(true);
    // loadOver can stay true for many frames; tapped_ lets StartGame run once per StartRoad.
    if (start->loadOver() && !tapped_) {
      tapped_ = true;
      start->StartGame();
    }
  }
  MainMenuControl* menu = MainMenuControl::Instance();
  return engine::SceneLoader::Current().activeScene().name == MainMenuControl::kSceneName && menu &&
         menu->phase() == kit::Screen::Phase::Shown;
}

bool StartRoad::SwitchOver() {
  SceneManager* scenes = GameManager::CurrentSceneManager();
  return scenes && !scenes->IsSwitching();
}

}  // namespace qylvane::bench
