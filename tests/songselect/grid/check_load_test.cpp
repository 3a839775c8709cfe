// The unlock-confirmation mark on the drawn grid: it fires once its tile's cover has loaded and the
// mark is on screen, deleting its key; a mark off screen keeps its key until a drag brings it in; a
// cover that failed to load still ends the wait; a negative offset leaves it to Unlock.
#include "songselect/grid/check_load.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/save/save_management.h"
#include "songselect/grid/hex_layout_group.h"
#include "tests/songselect/grid/song_grid_world.h"

namespace qylvane {
namespace {

using engine::Vector2;

std::string ConfirmKey(int index) {
  return SaveManagement::TrackNeedConfirmKey("grid-song-" + std::to_string(index), "u-1");
}

// A cell well right of the screen (more than 700 canvas units out) near the centre row.
int FarRightCell(float gridWidth) {
  HexLayoutGroup layout;
  layout.InstantiateCells(60, false);
  for (int i = 0; i < 60; ++i) {
    const Vector2 p = layout.GetPosition(i) * gridWidth;
    if (p.x > 700 && std::abs(p.y) < 150) return i;
  }
  return -1;
}

CheckLoad* MarkOn(const LevelItem& tile) {
  engine::GameObject* cover = &tile.imageLoader->gameObject();
  for (engine::GameObject* child : cover->children())
    if (CheckLoad* mark = child->GetComponent<CheckLoad>()) return mark;
  return nullptr;
}

TEST(UnlockMark, FiresOnScreenOnlyAndAnOffScreenMarkKeepsItsKeyUntilADragBringsItIn) {
  const int far = FarRightCell(LevelPanelControl{}.gridWidth);
  ASSERT_GE(far, 0);
  testing::SongGridWorld g([far](testing::SongGridWorld&) {
    for (int index : {0, far}) SaveManagement::Current().SaveInt(ConfirmKey(index), 0);
  });
  const auto& tiles = g.grid->LevelItems();
  CheckLoad* centre = MarkOn(*tiles[0]);
  CheckLoad* right = MarkOn(*tiles[static_cast<size_t>(far)]);
  ASSERT_TRUE(centre && right);
  EXPECT_FALSE(MarkOn(*tiles[1])) << "no key, no mark";
  ASSERT_TRUE(g.SettleCovers());
  g.w.world.StepFor(0.5);
  EXPECT_TRUE(centre->fired());
  EXPECT_FALSE(SaveManagement::Current().HasKey(ConfirmKey(0)));
  EXPECT_FALSE(right->fired());
  EXPECT_TRUE(SaveManagement::Current().HasKey(ConfirmKey(far))) << "shown again next time";

  // Dragged slowly until the far tile passes the centre.
  const float travel = g.CentreOf(far).x - 540;
  g.Drag({1000, 960}, {1000 - travel, 960}, 40);
  EXPECT_TRUE(right->fired());
  EXPECT_FALSE(SaveManagement::Current().HasKey(ConfirmKey(far)));
}

TEST(UnlockMark, ACoverThatFailedToLoadStillEndsTheWait) {
  testing::SongGridWorld g([](testing::SongGridWorld& world) {
    auto& song = *world.songs[1];
    song.illustrationInfo = std::make_shared<IllustrationInfo>(*song.illustrationInfo);
    song.illustrationInfo->id = "illustration.not-in-the-pack";
    SaveManagement::Current().SaveInt(ConfirmKey(1), 0);
  });
  const LevelItem& tile = *g.grid->LevelItems()[1];
  CheckLoad* mark = MarkOn(tile);
  ASSERT_TRUE(mark);
  ASSERT_TRUE(g.SettleCovers());
  EXPECT_FALSE(tile.sprite());
  g.w.world.StepFor(0.5);
  EXPECT_TRUE(mark->fired());
  EXPECT_FALSE(SaveManagement::Current().HasKey(ConfirmKey(1)));
  // The tile itself, without a cover, takes no tap.
  g.TapAt(g.CentreOf(1));
  EXPECT_TRUE(g.opened.empty());
}

TEST(UnlockMark, ANegativeOffsetNeverFiresOnItsOwnAndUnlockPlaysTheAnimation) {
  testing::SongGridWorld g([](testing::SongGridWorld&) { SaveManagement::Current().SaveInt(ConfirmKey(0), 0); });
  CheckLoad* mark = MarkOn(*g.grid->LevelItems()[0]);
  ASSERT_TRUE(mark);
  mark->offset = -1;
  ASSERT_TRUE(g.SettleCovers());
  g.w.world.StepFor(0.5);
  EXPECT_FALSE(mark->fired());
  EXPECT_TRUE(SaveManagement::Current().HasKey(ConfirmKey(0)));
  EXPECT_TRUE(mark->gameObject().activeSelf());
  mark->Unlock();
  g.w.world.StepFor(0.6);
  EXPECT_FALSE(mark->gameObject().activeSelf()) << "the unlock animation ends with the mark gone";
}

}  // namespace
}  // namespace qylvane
