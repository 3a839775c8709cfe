// A booted game world for the song selection's tests: the game's boot (app root, popups, templates,
// scenes), the demo pack's catalogue loaded into the level model, a player who owns the first song and
// is offered the second in the shop (so that its locked tile can be tapped),
// the bottom bar, stand-ins for the disc selection and the settings scenes, and a widget driver to tap the screen by
// path. Online parts are left to the tests that talk to the local server.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <memory>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/catalogue/asset_manager.h"
#include "core/catalogue/level_control.h"
#include "core/text/multi_language_service.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "frontend/boot/game_boot.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "songselect/grid/level_item.h"
#include "songselect/scene/level_select_control.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane::testing {

inline constexpr const char* kDemoPack = QV_BINARY_DIR "/content/pack";

// Marks a scene the song selection leaves for.
class SceneStandIn : public engine::Behaviour {};

class LevelSelectWorld {
 public:
  struct Options {
    bool online = false;
    std::optional<GameServerSettings> server;
    // The catalogue's levels; without, a disc list with nothing to show.
    bool catalogue = true;
  };

  explicit LevelSelectWorld(Options options) {
    GameBoot::Options boot;
    boot.online = false;
    boot.startUpSteps = false;
    appRoot = &GameBoot::Boot(boot);
    auto opened = engine::CatalogueProvider::Open(kDemoPack);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
    if (opened.ok()) {
      world.runtime().Get<engine::AssetSystem>().SetProvider(
          std::shared_ptr<engine::AssetProvider>(std::move(opened).value()));
    }
    levels = &appRoot->AddComponent<LevelControl>();
    GameManager::Instance()->levelControl = levels;
    if (options.catalogue) {
      auto& manager = appRoot->AddComponent<AssetManager>();
      manager.levelControl = levels;
      bool loaded = false;
      manager.StartRoutine(manager.LoadAssetList([&] { loaded = true; }), AssetManager::kRoutineName);
      EXPECT_TRUE(world.StepUntil([&] { return loaded; }, 600)) << "the demo catalogue";
    } else {
      DiscMetaInfo empty;
      empty.name = "Empty Shelf";
      levels->SetDiscs({empty});
    }
    if (!options.online) {
      user->_id = "u-1";
      user->unlockedLevels = {"track.lumen"};
      QylvaneProductEvent shop;
      QylvaneProductInfo emberline;
      emberline.id = 901;
      emberline.content = "emberline";
      shop.goods.push_back(emberline);
      user->getProducts = {shop};
      PaymentService::Init(user);
      SessionHooks::Current().user = [this] { return user.get(); };
    }
    // The bar takes the back key to the newest back action, the screen's; it keeps itself across loads.
    world.Create("BottomBar").AddComponent<BottomBar>();
    auto& loader = engine::SceneLoader::Current();
    for (const char* name : {LevelSelectControl::kDiscSelectScene, LevelSelectControl::kSettingsScene}) {
      loader.Register(name, [name] { engine::World::Current().Create(name).AddComponent<SceneStandIn>(); });
    }
    LoadLocaleTable();
    world.Step();
  }
  LevelSelectWorld() : LevelSelectWorld(Options{}) {}

  // The pack's English table, so that the screen shows what a player reads.
  static void LoadLocaleTable() {
    std::ifstream file(std::string(kDemoPack) + "/locales/local.en.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(text.empty()) << "the pack's English table";
    MultiLanguageService::LoadText(text);
  }

  // Switches to the song selection and steps until it is shown.
  LevelSelectControl* Enter() {
    EXPECT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(LevelSelectControl::kSceneName, 0));
    EXPECT_TRUE(world.StepUntil([] {
      LevelSelectControl* screen = LevelSelectControl::Instance();
      return screen && screen->phase() == kit::Screen::Phase::Shown;
    }));
    return LevelSelectControl::Instance();
  }

  // The path of a song's tile on the shown grid.
  static std::string Tile(const std::string& levelId) { return "Grid/Songs/Container/" + levelId; }
  // Taps a song's tile once its cover has loaded (a tile refuses taps before), then steps through the
  // zoom that a panel opens with.
  bool TapTile(const std::string& levelId) {
    engine::GameObject* object =
        engine::testing::WidgetDriver::Find(std::string(LevelSelectControl::kSceneName) + "/" + Tile(levelId));
    LevelItem* tile = object ? object->GetComponent<LevelItem>() : nullptr;
    EXPECT_TRUE(tile) << levelId;
    if (!tile) return false;
    EXPECT_TRUE(world.StepUntil([tile] { return tile->coverSettled(); }, 300)) << levelId << "'s cover";
    const bool tapped = Tap(Tile(levelId));
    StepZoom();
    return tapped;
  }
  // A widget of the song panel, by its path inside the panel.
  static std::string Panel(const std::string& path) { return "SongPanel/SongInfo/Panel/" + path; }
  // The song panel's tab of a difficulty slot.
  static std::string Tab(int slot) { return Panel("Difficulties/Tab" + std::to_string(slot)); }
  // Steps until the open song panel knows its song's length; it holds input until then.
  bool PanelReady(const LevelSelectControl& screen) {
    const SongInfoControl* panel = screen.songInfoControl.Get();
    EXPECT_TRUE(panel);
    return panel && world.StepUntil([panel] { return !panel->GetLengthRunning(); }, 900);
  }
  // Steps through a panel's zoom in or out.
  void StepZoom() { world.StepFor(1.0); }

  bool Tap(const std::string& path) {
    const bool tapped = ui.Tap(std::string(LevelSelectControl::kSceneName) + "/" + path);
    world.Step();
    return tapped;
  }

  static bool Shown(const std::string& path) {
    engine::GameObject* object =
        engine::testing::WidgetDriver::Find(std::string(LevelSelectControl::kSceneName) + "/" + path);
    return object && object->activeInHierarchy();
  }
  static std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : std::string(); }
  static bool SceneLoaded(const std::string& name) {
    for (const engine::Scene& scene : engine::SceneLoader::Current().loadedScenes())
      if (scene.name == name) return true;
    return false;
  }

  engine::testing::TestWorld world;
  engine::GameObject* appRoot = nullptr;
  LevelControl* levels = nullptr;
  std::shared_ptr<User> user = std::make_shared<User>();
  engine::testing::WidgetDriver ui{world};
};

}  // namespace qylvane::testing
