// The game as `./qv run` boots it, in a test: the client settings of a running local game server (its
// player's token signs in through the desktop SDK, its served pack is the downloadable content), and one
// data folder holding the preferences and the downloaded content, so that a second world over the same
// folder is the game's second start. Steps wait with a little real time for the server; taps go
// through the widget driver by path, as a finger would.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/app_hooks.h"
#include "core/text/multi_language_service.h"
#include "engine/platform/preferences.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "frontend/boot/game_boot.h"
#include "frontend/start/game_start.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane::testing {

inline constexpr const char* kRoadPack = QV_BINARY_DIR "/content/pack";

class RoadWorld {
 public:
  RoadWorld(const DevServer& server, const std::filesystem::path& dataDir) {
    world.runtime().Get<engine::Preferences>().SetPath(dataDir / engine::Preferences::kFileName);
    // The game's calendar is the machine's, as the server's is (shop refresh times, mail dates).
    world.wallClock().Set(std::chrono::system_clock::now());
    GameBoot::Options boot;
    boot.server = SettingsOf(server.ClientConfig());
    DesktopSDK::Settings desktop;
    desktop.serverUrl = server.Url();
    desktop.token = server.ClientConfig().token;
    desktop.resourceUrl = server.Url() + "/resources/";
    boot.desktopSdk = desktop;
    boot.startUpSteps = false;
    GameBoot::Boot(boot);
    AppHooks::Current().quit = [this] { ++quits; };
    const auto installed = GameStart::InstallRemoteContent(dataDir / "content");
    EXPECT_TRUE(installed.ok()) << (installed.ok() ? "" : installed.error());
    world.Create("BottomBar").AddComponent<BottomBar>();
    engine::SceneLoader::Current().AddActiveSceneChangedListener(
        [this](const engine::Scene&, const engine::Scene& next) { scenes.push_back(next.name); });
    std::ifstream file(std::string(kRoadPack) + "/locales/local.en.txt", std::ios::binary);
    MultiLanguageService::LoadText(
        std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
    world.Step();
  }

  // Steps frames until `done` holds, with a little real time for the server between them.
  bool Await(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  // One frame.
  void Step(double dt = 0) {
    if (dt > 0) {
      world.Step(dt);
    } else {
      world.Step();
    }
  }
  // Whether `name` was entered since the `from`-th scene noted.
  bool Entered(const std::string& name, size_t from = 0) const {
    for (size_t i = from; i < scenes.size(); ++i)
      if (scenes[i] == name) return true;
    return false;
  }
  // Steps `seconds` of game time, with a breath for the server now and then.
  void Settle(double seconds) {
    for (double spent = 0; spent < seconds; spent += 1.0 / 64) {
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  bool AwaitScene(const std::string& name) {
    return Await([&] { return ActiveScene() == name; });
  }
  // Waits until `name` has been entered since the `from`-th scene noted (it may have moved on already).
  bool AwaitEntered(const std::string& name, size_t from) {
    return Await([&] { return Entered(name, from); });
  }

  // Taps a widget by path once it is shown, then steps a frame.
  bool Tap(const std::string& path) {
    if (!Await([&] { return Shown(path); }, std::chrono::seconds(20))) return false;
    const bool tapped = ui().Tap(path);
    Step();
    return tapped;
  }
  // The finger back after a level played by its own script: a new driver installs its touch source.
  void FingerBack() { driver = std::make_unique<engine::testing::WidgetDriver>(world); }
  void Back() {
    ui().BackKey();
    Step();
  }
  // Taps a button of the top window ("Confirm", "Cancel") and lets the window close.
  bool TapWindow(const std::string& button) {
    WindowControl* top = WindowStack::Current().Top();
    if (!top) return false;
    const bool tapped = ui().Tap(top->gameObject(), "Panel/Buttons/" + button);
    Settle(0.4);
    return tapped;
  }

  // What a failed step shows: the scenes so far, the top window's text.
  std::string Where() const {
    std::string text = "scenes:";
    for (const std::string& scene : scenes) text += " " + (scene.empty() ? std::string("-") : scene);
    return text + "; window: " + TopWindowText() + "; back locks " + std::to_string(BottomBar::BackLock().count()) +
           ", touch locks " + std::to_string(TouchBlocker::normalLock().count()) + "+" +
           std::to_string(TouchBlocker::animLock().count());
  }
  static std::string ActiveScene() { return engine::SceneLoader::Current().activeScene().name; }
  static bool Shown(const std::string& path) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(path);
    return object && object->activeInHierarchy();
  }
  static std::string TopWindowText() {
    WindowControl* top = WindowStack::Current().Top();
    return top && top->tipTextText ? top->tipTextText->text() : std::string();
  }

  engine::testing::TestWorld world;
  std::unique_ptr<engine::testing::WidgetDriver> driver = std::make_unique<engine::testing::WidgetDriver>(world);
  engine::testing::WidgetDriver& ui() { return *driver; }
  int quits = 0;
  // The scenes made active, in order.
  std::vector<std::string> scenes;
};

}  // namespace qylvane::testing
