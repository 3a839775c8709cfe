// The items-received panel on a small app: an app root with a catalogue of the demo levels "lumen"
// and "nova", the locale texts the tiles read, and the panel made from its template.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_control.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/testing/widget_driver.h"
#include "online/items/get_item_disp_control.h"
#include "online/items/get_item_disp_template.h"
#include "tests/engine/ui/ui_fixture.h"

namespace qylvane::itemstest {

struct ItemsPopupWorld {
  engine::uitest::UiWorld ui;

  ItemsPopupWorld() {
    auto& root = ui.world.Create("App");
    auto& levels = root.AddComponent<LevelControl>();
    root.AddComponent<GameManager>().levelControl = &levels;
    std::vector<std::shared_ptr<Level>> list;
    for (const auto& [id, music] : {std::pair{"lumen", "Lumen"}, std::pair{"nova", "Nova"}}) {
      auto level = std::make_shared<Level>();
      level->id = id;
      level->levelInfo = std::make_shared<LevelInfo>();
      level->levelInfo->id = id;
      level->levelInfo->illustrationId = std::string("illustration.") + id;
      level->musicInfo = std::make_shared<MusicInfo>();
      level->musicInfo->musicName = music;
      list.push_back(level);
    }
    levels.SetLevelControl(list, {{"lumen", 1}, {"nova", 2}});
    MultiLanguageService::LoadText("collections.track=Track\n");
    GetItemDispTemplate::Register();
  }

  GetItemDispControl& Panel() {
    engine::GameObject* object = engine::Instantiate(GetItemDispTemplate::kKey);
    return *object->GetComponent<GetItemDispControl>();
  }

  static engine::GameObject* Find(engine::GameObject& from, const std::string& path) {
    return engine::testing::WidgetDriver::Find(from, path);
  }
};

}  // namespace qylvane::itemstest
