// A booted game world for the front end's tests: the game's boot (app root, popups, templates, scenes)
// without the online parts, a scripted SDK in the facade, the quit counted instead of done, the pack's
// English texts, and a widget driver. Tests that talk to the local server install its settings.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/app_hooks.h"
#include "core/text/multi_language_service.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "frontend/boot/game_boot.h"
#include "online/sdk/sdk_helper.h"
#include "tests/support/stub_sdk.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane::testing {

inline constexpr const char* kDemoPack = QV_BINARY_DIR "/content/pack";

// The SDK as the gate sees it: whether it asks for the region probe, and the configuration results it
// answers in turn (the last one repeats).
class GateSDK : public StubSDK {
 public:
  bool intercept = false;
  bool initialised = true;
  std::vector<SDKGetConfigResult> results{SDKGetConfigResult::Success()};
  int configRequests = 0;
  int logins = 0;
  std::optional<std::string> resourceUrl;

  bool Initialized() const override { return initialised; }
  bool InterceptChinaMainland() const override { return intercept; }
  std::optional<std::string> ResourceURL() const override { return resourceUrl; }
  void GetConfig(std::function<void(const SDKGetConfigResult&)> callback) override {
    const size_t at = std::min<size_t>(configRequests, results.size() - 1);
    ++configRequests;
    callback(results[at]);
  }
  void Login(std::function<void(const std::string&)>, Action, Action) override { ++logins; }
};

class FrontWorld {
 public:
  explicit FrontWorld(bool online = false, std::optional<GameServerSettings> server = std::nullopt,
                      std::optional<DesktopSDK::Settings> desktop = std::nullopt) {
    GameBoot::Options boot;
    boot.online = online;
    boot.server = server;
    boot.desktopSdk = desktop;
    boot.startUpSteps = false;
    appRoot = &GameBoot::Boot(boot);
    if (!online) SDKHelper::SetImplement(sdk);
    AppHooks::Current().quit = [this] { ++quits; };
    world.Create("BottomBar").AddComponent<BottomBar>();
    LoadLocaleTable();
    world.Step();
  }

  static void LoadLocaleTable() {
    std::ifstream file(std::string(kDemoPack) + "/locales/local.en.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << "the pack's English table";
    MultiLanguageService::LoadText(text);
  }

  static WindowControl* TopWindow() { return WindowStack::Current().Top(); }
  static std::string TopWindowText() {
    WindowControl* top = TopWindow();
    return top && top->tipTextText ? top->tipTextText->text() : std::string();
  }
  static std::string TopWindowTitle() {
    WindowControl* top = TopWindow();
    return top && top->titleText ? top->titleText->text() : std::string();
  }
  // Taps a button of the top window ("Confirm", "Cancel") and lets the window close.
  bool TapWindow(const std::string& button) {
    WindowControl* top = TopWindow();
    if (!top) return false;
    const bool tapped = ui.Tap(top->gameObject(), "Panel/Buttons/" + button);
    world.StepFor(0.3);
    return tapped;
  }
  bool Tap(const std::string& path) {
    const bool tapped = ui.Tap(path);
    world.Step();
    return tapped;
  }
  static std::string ActiveScene() { return engine::SceneLoader::Current().activeScene().name; }
  static bool Shown(const std::string& path) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(path);
    return object && object->activeInHierarchy();
  }

  engine::testing::TestWorld world;
  engine::GameObject* appRoot = nullptr;
  std::shared_ptr<GateSDK> sdk = std::make_shared<GateSDK>();
  int quits = 0;
  engine::testing::WidgetDriver ui{world};
};

}  // namespace qylvane::testing
