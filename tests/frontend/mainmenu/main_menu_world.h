// A booted game world for the main menu's tests: the game's boot (app root, popups, templates, scenes),
// the demo pack's catalogue loaded into the level model, a signed-in player of a chosen batch, the
// bottom bar, and a finger that taps, holds and swipes over the reference screen (1080 x 1920).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cards/card/card_templates.h"
#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "engine/ui/canvas_system.h"
#include "frontend/boot/game_boot.h"
#include "frontend/mainmenu/main_menu_control.h"
#include "menu/banners/banner_control.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::testing {

inline constexpr const char* kMenuDemoPack = QV_BINARY_DIR "/content/pack";

// Touch events handed to the input system frame by frame.
class FingerFeed : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
  }
  engine::ScreenSize Size() const override { return engine::CanvasSystem::kReferenceScreen; }
  std::vector<engine::InputEvent> events;
};

class MainMenuWorld {
 public:
  struct Options {
    int userBatch = 1;
    std::vector<ChallengeProgressItem> progress;
    // The player signs in against a server instead (the test does it); no local user is made.
    bool online = false;
  };

  explicit MainMenuWorld(Options options) {
    GameBoot::Options boot;
    boot.online = false;
    boot.startUpSteps = false;
    appRoot = &GameBoot::Boot(boot);
    engine::InstallSdlImageDecoder();
    auto opened = engine::CatalogueProvider::Open(kMenuDemoPack);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
    if (opened.ok()) {
      // The player bar's own card is drawn from the pack's card templates.
      (*opened)->RegisterLoader("template", &CardTemplates::LoadTemplateAsset);
      world.runtime().Get<engine::AssetSystem>().SetProvider(
          std::shared_ptr<engine::AssetProvider>(std::move(opened).value()));
    }
    levels = &appRoot->AddComponent<LevelControl>();
    GameManager::Instance()->levelControl = levels;
    auto& manager = appRoot->AddComponent<AssetManager>();
    manager.levelControl = levels;
    bool loaded = false;
    manager.StartRoutine(manager.LoadAssetList([&] { loaded = true; }), AssetManager::kRoutineName);
    EXPECT_TRUE(world.StepUntil([&] { return loaded; }, 600)) << "the demo catalogue";
    if (!options.online) SignInLocally(options);
    world.Create("BottomBar").AddComponent<BottomBar>();
    LoadLocaleTable();
    world.runtime().Get<engine::Input>().SetSource(feed);
    world.Step();
  }
  MainMenuWorld() : MainMenuWorld(Options{}) {}

  void SignInLocally(const Options& options) {
    user->_id = "u-1";
    user->username = "Mira#0001";
    user->unlockedLevels = {"track.lumen"};
    user->userBatch = options.userBatch;
    user->qylcard.layoutId = "layout.aurora";
    user->challengeProgress = options.progress;
    user->unlockInfo.current = -1;
    PaymentService::Init(user);
    SessionHooks::Current().user = [this] { return user.get(); };
  }

  static void LoadLocaleTable() {
    std::ifstream file(std::string(kMenuDemoPack) + "/locales/local.en.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << "the pack's English table";
    MultiLanguageService::LoadText(text);
  }

  // Switches to the main menu and steps until it is shown and its banners are built.
  MainMenuControl* Enter() {
    EXPECT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(MainMenuControl::kSceneName, 0));
    EXPECT_TRUE(world.StepUntil([] {
      MainMenuControl* menu = MainMenuControl::Instance();
      return menu && menu->phase() == kit::Screen::Phase::Shown && menu::BannerControl::instance();
    }));
    world.StepFor(0.5);
    return MainMenuControl::Instance();
  }

  void Finger(engine::TouchPhase phase, engine::Vector2 at, int id = 1) {
    feed->events.push_back(engine::InputEvent::Finger(id, phase, at.x, at.y, 0));
  }
  // Down in one frame, up in the next.
  void TapAt(engine::Vector2 at) {
    Finger(engine::TouchPhase::Began, at);
    world.Step();
    Finger(engine::TouchPhase::Ended, at);
    world.Step();
  }
  bool Tap(const std::string& path) {
    engine::GameObject* widget = engine::testing::WidgetDriver::Find(path);
    if (!widget || !widget->activeInHierarchy()) return false;
    const auto centre = ui.CentreOf(*widget);
    if (!centre) return false;
    TapAt(*centre);
    return true;
  }
  // A finger put down at `from`, moved evenly to `to` over `seconds` of 1/60 s frames, then lifted.
  void Swipe(engine::Vector2 from, engine::Vector2 to, double seconds) {
    Finger(engine::TouchPhase::Began, from);
    world.Step(1.0 / 60);
    const int frames = std::max(1, static_cast<int>(seconds * 60 + 0.5));
    for (int f = 1; f <= frames; ++f) {
      const float k = static_cast<float>(f) / static_cast<float>(frames);
      Finger(engine::TouchPhase::Moved, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
      world.Step(1.0 / 60);
    }
    Finger(engine::TouchPhase::Ended, to);
    world.Step(1.0 / 60);
  }
  // A quick swipe to the left across the middle of the pages: to the next page.
  void SwipeToNext() { Swipe({900, 1000}, {300, 1000}, 0.15); }
  void SwipeToPrevious() { Swipe({180, 1000}, {780, 1000}, 0.15); }
  // Steps until the carousel has settled.
  bool Settle() {
    return world.StepUntil([] {
      MainMenuControl* menu = MainMenuControl::Instance();
      return menu && !menu->carousel().inLerp;
    });
  }

  engine::testing::TestWorld world;
  engine::GameObject* appRoot = nullptr;
  LevelControl* levels = nullptr;
  std::shared_ptr<User> user = std::make_shared<User>();
  engine::testing::WidgetDriver ui{world};
  std::shared_ptr<FingerFeed> feed = std::make_shared<FingerFeed>();
};

}  // namespace qylvane::testing
