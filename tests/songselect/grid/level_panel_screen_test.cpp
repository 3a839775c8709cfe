// The drawn song grid on a booted world with the demo pack: sixty songs (the pack's covers, repeated),
// dragged, flung and tapped by scripted touches, and a headless picture of it
// (build/<preset>/screenshots/song_grid.png).
#include "songselect/grid/level_panel_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/input/input_source.h"
#include "engine/physics2d/physics_2d.h"
#include "engine/testing/software_render_target.h"
#include "tests/songselect/grid/song_grid_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::Vector2;

class SongGrid : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(g.SettleCovers()); }
  void Drag(Vector2 from, Vector2 to, int frames) { g.Drag(from, to, frames); }
  Vector2 CentreOf(int index) { return g.CentreOf(index); }

  testing::SongGridWorld g;
  testing::LevelSelectWorld& w = g.w;
  std::shared_ptr<testing::ScriptedFingers>& fingers = g.fingers;
  LevelPanelControl*& grid = g.grid;
  std::vector<std::string>& opened = g.opened;
};

TEST_F(SongGrid, TilesSpiralOutFromTheCentreAndATapOpensTheTappedSong) {
  ASSERT_EQ(grid->LevelItems().size(), 60u);
  EXPECT_NEAR(CentreOf(0).x, 540, 0.5f);
  EXPECT_NEAR(CentreOf(0).y, 960, 0.5f);
  // Cell 6 is straight above the centre, one cell up.
  EXPECT_NEAR(CentreOf(6).y - 960, grid->gridWidth, 0.5f);
  const Vector2 at = CentreOf(2);
  fingers->Put(3, engine::TouchPhase::Began, at);
  w.world.Step();
  fingers->Put(3, engine::TouchPhase::Ended, at);
  w.world.StepFrames(2);
  ASSERT_EQ(opened, std::vector<std::string>{"grid-song-2"});
  // The open panel freezes the grid until it closes.
  EXPECT_TRUE(grid->BlockMove);
  Drag({540, 960}, {340, 960}, 6);
  EXPECT_EQ(grid->ContainerPosition(), Vector2{});
  grid->StartRoutine(grid->CloseSongInfo(nullptr, nullptr));
  w.world.StepFor(0.5);
  Drag({540, 960}, {340, 960}, 6);
  EXPECT_LT(grid->ContainerPosition().x, -1.0f);
}

TEST_F(SongGrid, AFlingGlidesOnAndStaysOverTheGridWhileTapsStillLand) {
  Drag({540, 960}, {240, 1160}, 6);
  EXPECT_TRUE(grid->motion.inLerp());
  const Vector2 released = grid->ContainerPosition();
  EXPECT_TRUE(w.world.StepUntil([this] { return !grid->motion.inLerp(); }, 600));
  EXPECT_GT(Vector2::Distance(grid->ContainerPosition(), released), 0.5f);
  // Flung far past the edge, the grid comes back so that the screen centre is over it.
  Drag({540, 960}, {1060, 100}, 3);
  EXPECT_TRUE(w.world.StepUntil([this] { return !grid->motion.inLerp(); }, 900));
  EXPECT_TRUE(engine::Physics2D::Current().OverlapPoint({540, 960}, 1u));
  EXPECT_TRUE(opened.empty());
  // A tap on whichever tile is now nearest the centre opens that song.
  int nearest = 0;
  for (int i = 1; i < 60; ++i)
    if (Vector2::Distance(CentreOf(i), {540, 960}) < Vector2::Distance(CentreOf(nearest), {540, 960})) nearest = i;
  const Vector2 at = CentreOf(nearest);
  fingers->Put(3, engine::TouchPhase::Began, at);
  w.world.Step();
  fingers->Put(3, engine::TouchPhase::Ended, at);
  w.world.StepFrames(2);
  EXPECT_EQ(opened, std::vector<std::string>{"grid-song-" + std::to_string(nearest)});
}

TEST_F(SongGrid, ThePicture) {
  engine::testing::SoftwareRenderTarget target(1080, 1920);
  ASSERT_TRUE(target.ok()) << target.error();
  w.world.Step();
  testing::DrawCanvases(target.renderer(), nullptr);
  const auto saved = testing::SaveScreenshot(target.renderer(), "song_grid.png");
  ASSERT_TRUE(saved.ok()) << saved.error();
  // Without best scores no ring and no ring markers show: above the centre tile's cover lies its disc.
  for (const auto& item : grid->LevelItems()) EXPECT_FALSE(item->points->activeInHierarchy());
  // The centre tile's cover is drawn, not the background.
  const auto centre = target.ReadPixel(540, 960);
  ASSERT_TRUE(centre);
  const engine::Color field = kit::Theme::Game().colours.field;
  EXPECT_NE(centre->r, static_cast<uint8_t>(field.r * 255 + 0.5f));
}

}  // namespace
}  // namespace qylvane
