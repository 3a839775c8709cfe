// The popup layer on a small app: the game's app root (GameBoot), two scenes to switch between,
// the factory installed and started, and taps and keys fed through the input system by widget path.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/widget_driver.h"
#include "frontend/boot/game_boot.h"
#include "tests/engine/ui/ui_fixture.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane::popuptest {

struct PopupWorld {
  engine::uitest::UiWorld ui;
  // Taps, keys and typing go through it, by widget path.
  engine::testing::WidgetDriver driver{ui.world};
  SceneManager* scenes = nullptr;
  WindowCanvasControl* factory = nullptr;

  PopupWorld() {
    auto& loader = engine::SceneLoader::Current();
    for (const char* name : {"Title", "Menu"})
      loader.Register(name, [name] { engine::GameObject::Create(std::string(name) + " root"); });
    scenes = GameBoot::CreateAppRoot().GetComponent<SceneManager>();
    loader.LoadScene("Title");
    MultiLanguageService::LoadText(
        "system.error=Error\nsystem.networkErrorRetry=Could not reach the server. Try again?\n"
        "purchase.spendMoneyTitle=Buy {0}\npurchase.spendMoneyText=Spend {1} {0}?\n");
    factory = &WindowCanvasControl::Install();
    ui.Step();
  }

  // The object at a path of names below `from` ("Panel/Buttons/Confirm"); null when there is none.
  static engine::GameObject* Find(engine::GameObject& from, const std::string& path) {
    return engine::testing::WidgetDriver::Find(from, path);
  }

  // Down in one frame and up in the next at the centre of the object's rectangle.
  void TapOn(engine::GameObject& window, const std::string& path) { ASSERT_TRUE(driver.Tap(window, path)) << path; }
  void BackKey() { driver.BackKey(); }
  void Type(engine::TextEdit edit) { driver.Type(std::move(edit)); }
};

}  // namespace qylvane::popuptest
