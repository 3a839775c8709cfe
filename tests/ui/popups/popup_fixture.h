// The popup layer on a small app: an app root with its scene manager, two scenes to switch between,
// the factory installed and started, and taps and keys fed through the input system at canvas
// positions of the 1080 x 1920 reference screen.
#pragma once

#include <string>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_fixture.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane::popuptest {

struct PopupWorld {
  engine::uitest::UiWorld ui;
  SceneManager* scenes = nullptr;
  WindowCanvasControl* factory = nullptr;

  PopupWorld() {
    auto& loader = engine::SceneLoader::Current();
    for (const char* name : {"Title", "Menu"})
      loader.Register(name, [name] { engine::GameObject::Create(std::string(name) + " root"); });
    engine::GameObject& root = ui.world.Create("app root");
    scenes = &root.AddComponent<SceneManager>();
    scenes->DontDestroyOnLoadScene(root);
    root.AddComponent<GameManager>().sceneManager = scenes;
    loader.LoadScene("Title");
    MultiLanguageService::LoadText(
        "system.error=Error\nsystem.networkErrorRetry=Could not reach the server. Try again?\n"
        "purchase.spendMoneyTitle=Buy {0}\npurchase.spendMoneyText=Spend {1} {0}?\n");
    factory = &WindowCanvasControl::Install();
    ui.Step();
  }

  // The object at a path of names below `from` ("Panel/Buttons/Confirm"); null when there is none.
  static engine::GameObject* Find(engine::GameObject& from, const std::string& path) {
    engine::GameObject* at = &from;
    std::size_t start = 0;
    while (at && start <= path.size()) {
      const std::size_t end = std::min(path.find('/', start), path.size());
      const std::string name = path.substr(start, end - start);
      engine::GameObject* next = nullptr;
      for (engine::GameObject* child : at->children())
        if (child->name() == name) next = child;
      at = next;
      start = end + 1;
    }
    return at;
  }

  // Down in one frame and up in the next at the centre of the object's rectangle.
  void TapOn(engine::GameObject& window, const std::string& path) {
    ui.world.runtime().Get<engine::CanvasSystem>().UpdateLayout();
    engine::GameObject* target = Find(window, path);
    ASSERT_TRUE(target) << path;
    const auto corners = engine::RectTransform::Of(*target).WorldCorners();
    const float x = (corners[0].x + corners[2].x) * 0.5f;
    const float y = (corners[0].y + corners[2].y) * 0.5f;
    ui.Touch(0, engine::TouchPhase::Began, x, y);
    ui.Step();
    ui.Touch(0, engine::TouchPhase::Ended, x, y);
    ui.Step();
  }
  void BackKey() {
    ui.source->events.push_back(engine::InputEvent::Escape());
    ui.Step();
  }
  void Type(engine::TextEdit edit) {
    ui.source->events.push_back(engine::InputEvent::Text(std::move(edit)));
    ui.Step();
  }
};

}  // namespace qylvane::popuptest
