// The settings scene on a booted world with the demo pack: the song selection's world with the real
// settings scene, opened from the song selection's settings button, with scripted fingers for drags
// and taps at chosen moments of the beat clip.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/save/settings_control.h"
#include "engine/input/input.h"
#include "frontend/settings/settings_panel_control.h"
#include "frontend/settings/settings_template.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "tests/songselect/scene/level_select_world.h"

namespace qylvane::testing {

class SettingsWorld {
 public:
  SettingsWorld() { SettingsTemplate::Register(); }

  // Opens the song selection, taps its settings button and steps until the panel takes input.
  SettingsPanelControl* Open() {
    EXPECT_TRUE(w.Enter());
    EXPECT_TRUE(w.Tap("Settings"));
    EXPECT_TRUE(w.world.StepUntil([] {
      SettingsPanelControl* s = SettingsPanelControl::Instance();
      return s && s->phase() == kit::Screen::Phase::Shown && !SettingsPanelControl::PanelDragTouchBlock();
    }));
    return SettingsPanelControl::Instance();
  }
  bool Tap(const std::string& path) {
    UseTaps();
    const bool tapped = ui->Tap(std::string(SettingsPanelControl::kSceneName) + "/" + path);
    w.world.Step();
    return tapped;
  }
  void UseTaps() { ui = std::make_unique<engine::testing::WidgetDriver>(w.world); }
  void UseFingers() { w.world.runtime().Get<engine::Input>().SetSource(fingers); }
  // One finger tap at a screen point: down for one frame, up in the next.
  void TapAt(engine::Vector2 at, int id = 5) {
    fingers->Put(id, engine::TouchPhase::Began, at);
    w.world.Step();
    fingers->Put(id, engine::TouchPhase::Ended, at);
    w.world.Step();
  }
  engine::Vector2 CentreOf(const std::string& path) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(std::string("Settings/") + path);
    EXPECT_TRUE(object) << path;
    if (!object) return {};
    const auto c = engine::RectTransform::Of(*object).WorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  static bool SceneActive(const char* name) { return engine::SceneLoader::Current().activeScene().name == name; }

  LevelSelectWorld w;
  std::unique_ptr<engine::testing::WidgetDriver> ui;
  std::shared_ptr<ScriptedFingers> fingers = std::make_shared<ScriptedFingers>();
};

}  // namespace qylvane::testing
