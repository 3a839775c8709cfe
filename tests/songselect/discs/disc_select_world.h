// The disc selection on a booted world with the demo pack (two visible discs, First Light and Deep
// Current, so four carousel entries): the song selection's world with the real disc selection, a
// stand-in kept main menu (its held finger and its re-activation counted) and a stand-in
// "FakeMainMenu", scripted fingers for swipes and the widget driver for taps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input.h"
#include "menu/main/main_menu_access.h"
#include "songselect/discs/disc_select_control.h"
#include "songselect/discs/disc_select_predicator.h"
#include "songselect/discs/disc_select_template.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "tests/songselect/scene/level_select_world.h"

namespace qylvane::testing {

class StandInMenu : public engine::Behaviour, public menu::MainMenuAccess {
 public:
  int reactivated = 0;
  int heldFinger = -1;
  bool Working() const override { return true; }
  int HoldingOutFingerId() const override { return heldFinger; }
  EventTrigger* uiAppear() override { return nullptr; }
  EventTrigger* uiDisappearFast() override { return nullptr; }
  EventTrigger* cutInAnim() override { return nullptr; }
  AddressableAudioSource* backgroundAudioSource() override { return nullptr; }
  void Reactivate() override { ++reactivated; }
};

class DiscSelectWorld {
 public:
  explicit DiscSelectWorld(LevelSelectWorld::Options options = {}) : w(options) {
    DiscSelectTemplate::Register();
    engine::SceneLoader::Current().Register(DiscSelectControl::kFakeMainMenuScene, [] {
      engine::World::Current().Create(DiscSelectControl::kFakeMainMenuScene).AddComponent<SceneStandIn>();
    });
    engine::GameObject& kept = w.world.Create("MainMenu");
    engine::DontDestroyOnLoad(kept);
    menu = &kept.AddComponent<StandInMenu>();
    menu::MainMenuAccess::Install(*menu, *menu);
  }

  // Opens the page as the main menu does (its predicator first) and steps until the scene has started.
  DiscSelectControl* EnterFromMenu() {
    DiscSelectPredicator& predicator = w.world.Create("PageButton").AddComponent<DiscSelectPredicator>();
    predicator.OnWaitForPrepare([this] { ++introsPlayed; });
    EXPECT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(DiscSelectControl::kSceneName, 0));
    EXPECT_TRUE(w.world.StepUntil([] {
      DiscSelectControl* screen = DiscSelectControl::Instance();
      return screen && screen->started();
    }));
    return DiscSelectControl::Instance();
  }

  void UseFingers() { w.world.runtime().Get<engine::Input>().SetSource(fingers); }
  // A new driver puts its own touch source back.
  void UseTaps() { ui = std::make_unique<engine::testing::WidgetDriver>(w.world); }
  bool Tap(const std::string& path) {
    UseTaps();
    const bool tapped = ui->Tap(std::string(DiscSelectControl::kSceneName) + "/" + path);
    w.world.Step();
    return tapped;
  }

  // Finger `id` down at x, moved by each step (a frame each, pixels), held for `still` frames, lifted.
  void Swipe(int id, float x, const std::vector<float>& steps, int still, bool lift = true) {
    const float y = 1000;
    fingers->Put(id, engine::TouchPhase::Began, {x, y});
    w.world.Step();
    for (float step : steps) {
      x += step;
      fingers->Put(id, engine::TouchPhase::Moved, {x, y});
      w.world.Step();
    }
    for (int i = 0; i < still; ++i) w.world.Step();
    if (!lift) return;
    fingers->Put(id, engine::TouchPhase::Ended, {x, y});
    w.world.Step();
  }
  bool Settled() {
    return w.world.StepUntil([] {
      const DiscCarousel& carousel = DiscSelectControl::Instance()->carousel();
      return carousel.movePosition() == static_cast<float>(carousel.moveTarget());
    });
  }

  LevelSelectWorld w;
  StandInMenu* menu = nullptr;
  int introsPlayed = 0;
  std::shared_ptr<ScriptedFingers> fingers = std::make_shared<ScriptedFingers>();
  std::unique_ptr<engine::testing::WidgetDriver> ui;
};

}  // namespace qylvane::testing
