// A drawn song grid on a booted world with the demo pack: sixty songs (the pack's levels, repeated,
// each under an id of its own and unlocked) on a screen canvas, driven by scripted fingers. A test may
// change the songs and the store before the grid is built.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "songselect/grid/level_panel_control.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "tests/songselect/scene/level_select_world.h"
#include "ui/kit/theme.h"

namespace qylvane::testing {

class SongGridWorld {
 public:
  explicit SongGridWorld(const std::function<void(SongGridWorld&)>& beforeBuild = {}) {
    const auto& pack = w.levels->GetAllLevel();
    EXPECT_FALSE(pack.empty());
    for (int i = 0; i < 60 && !pack.empty(); ++i) {
      auto level = std::make_shared<Level>(*pack[static_cast<size_t>(i) % pack.size()]);
      level->id = "grid-song-" + std::to_string(i);
      songs.push_back(level);
      w.user->unlockedLevels.push_back("track." + level->id);
    }
    if (beforeBuild) beforeBuild(*this);
    PaymentService::Init(w.user);
    w.world.runtime().Get<engine::Input>().SetSource(fingers);
    engine::GameObject& object = w.world.Create("GridScreen");
    kit::Node root(object);
    root.ScreenCanvas(kit::SortingLayer::Screen);
    root.Image("Background", kit::Fill(), kit::Theme::Game().colours.field);
    grid = &LevelPanelControl::Build(root);
    grid->userId = w.user->_id;
    grid->openSongInfo = [this](bool, LevelItem& item, std::shared_ptr<const engine::Sprite>) {
      opened.push_back(item.level->id);
    };
    EXPECT_EQ(grid->InitSongs(songs, "nothing of these", false), 0);
  }

  // Steps until every tile's cover load has ended (the outermost ring's wave has passed).
  bool SettleCovers() {
    return w.world.StepUntil(
        [this] {
          for (const auto& item : grid->LevelItems())
            if (!item->coverSettled()) return false;
          return true;
        },
        200);
  }

  void Drag(engine::Vector2 from, engine::Vector2 to, int frames) { fingers->Drag(w.world, from, to, frames); }
  void TapAt(engine::Vector2 at) { fingers->Drag(w.world, at, at, 0); }
  // A tile's centre on the screen, in pixels.
  engine::Vector2 CentreOf(int index) const {
    const engine::Vector3 p = grid->LevelItems()[static_cast<size_t>(index)]->transform().position();
    return {p.x, p.y};
  }

  LevelSelectWorld w;
  std::shared_ptr<ScriptedFingers> fingers = std::make_shared<ScriptedFingers>();
  std::vector<std::shared_ptr<Level>> songs;
  LevelPanelControl* grid = nullptr;
  std::vector<std::string> opened;
};

}  // namespace qylvane::testing
