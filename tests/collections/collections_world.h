// A booted game world for the collections' tests: the game's boot, the collections scene registered,
// the demo pack's catalogue (its card templates and images too) and English table, a signed-in player (or none:
// `online`), the bottom bar, a stand-in for "FakeMainMenu", a kept main menu that records being switched on again, and
// a widget driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cards/card/card_templates.h"
#include "collections/scene/collections_control.h"
#include "collections/scene/collections_predicator.h"
#include "collections/scene/collections_template.h"
#include "core/app/game_manager.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/catalogue_provider.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "menu/main/main_menu_access.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"
#include "tests/support/pack_world.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::testing {

class MenuStandIn : public engine::Behaviour, public menu::MainMenuAccess {
 public:
  int reactivated = 0;
  bool Working() const override { return false; }
  int HoldingOutFingerId() const override { return -1; }
  EventTrigger* uiAppear() override { return nullptr; }
  EventTrigger* uiDisappearFast() override { return nullptr; }
  EventTrigger* cutInAnim() override { return nullptr; }
  AddressableAudioSource* backgroundAudioSource() override { return nullptr; }
  void Reactivate() override { ++reactivated; }
};

class FakeMainMenuScene : public engine::Behaviour {};

class CollectionsWorld {
 public:
  struct Options {
    // A player signed in by the test's own session (the local server's), not the world's.
    bool online = false;
  };
  explicit CollectionsWorld(Options options) {
    appRoot = BootOnDemoPack(world);
    // The card layouts are templates named by the catalogue, as the game's own content provider has them.
    if (auto* catalogue =
            dynamic_cast<engine::CatalogueProvider*>(&world.runtime().Get<engine::AssetSystem>().provider()))
      catalogue->RegisterLoader("template", &CardTemplates::LoadTemplateAsset);
    engine::InstallSdlImageDecoder();
    CollectionsTemplate::Register();
    world.wallClock().Set(std::chrono::sys_days(std::chrono::year(2026) / 12 / 27) + std::chrono::hours(9));
    if (!options.online) {
      user->_id = "u-1";
      PaymentService::Init(user);
      SessionHooks::Current().user = [this] { return user.get(); };
    }
    world.Create("BottomBar").AddComponent<BottomBar>();
    engine::GameObject& menuObject = world.Create("MainMenu");
    engine::SceneLoader::Current().DontDestroyOnLoad(menuObject);
    menu = &menuObject.AddComponent<MenuStandIn>();
    menu::MainMenuAccess::Install(*menu, *menu);
    engine::SceneLoader::Current().Register(CollectionsControl::kMenuScene, [] {
      engine::World::Current().Create(CollectionsControl::kMenuScene).AddComponent<FakeMainMenuScene>();
    });
    world.Step();
  }
  CollectionsWorld() : CollectionsWorld(Options{}) {}

  // Switches to the scene as the main menu does (its ready callback handed over) and steps until the
  // intro has played.
  CollectionsControl* Enter() {
    CollectionsPredicator predicator;
    predicator.OnWaitForPrepare([this] { ++prepared; });
    EXPECT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(CollectionsControl::kSceneName, 0));
    EXPECT_TRUE(world.StepUntil([] {
      CollectionsControl* screen = CollectionsControl::Instance();
      return screen && screen->introPlayed();
    }));
    world.StepFor(0.5);
    return CollectionsControl::Instance();
  }

  bool Tap(const std::string& path) {
    const bool tapped = ui.Tap(std::string(CollectionsControl::kSceneName) + "/" + path);
    world.Step();
    return tapped;
  }
  static engine::GameObject* Find(const std::string& path) {
    return engine::testing::WidgetDriver::Find(std::string(CollectionsControl::kSceneName) + "/" + path);
  }
  static bool Shown(const std::string& path) {
    engine::GameObject* object = Find(path);
    return object && object->activeInHierarchy();
  }
  static std::string TextAt(const std::string& path) {
    engine::GameObject* object = Find(path);
    engine::Text* text = object ? object->GetComponent<engine::Text>() : nullptr;
    return text ? text->text() : std::string();
  }
  static bool SceneLoaded(const std::string& name) {
    for (const engine::Scene& scene : engine::SceneLoader::Current().loadedScenes())
      if (scene.name == name) return true;
    return false;
  }

  engine::testing::TestWorld world;
  engine::GameObject* appRoot = nullptr;
  MenuStandIn* menu = nullptr;
  int prepared = 0;
  std::shared_ptr<User> user = std::make_shared<User>();
  engine::testing::WidgetDriver ui{world};
};

}  // namespace qylvane::testing
