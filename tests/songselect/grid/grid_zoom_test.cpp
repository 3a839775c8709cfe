// The song grid's zoom around a song panel, its centring move, the external open and its exits, on the
// drawn sixty-song grid: a tapped tile comes to the screen centre while the grid grows and the panel
// with it; the zoom-out frees the grid, also when it is cancelled.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "tests/songselect/grid/song_grid_world.h"

namespace qylvane {
namespace {

using engine::Vector2;

class GridZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(g.SettleCovers());
    engine::GameObject& screen = g.w.world.Create("PanelScreen");
    kit::Node root(screen);
    root.ScreenCanvas(kit::SortingLayer::Popups);
    panel = &root.Child("Panel", kit::Centre({0, 0}, {600, 800})).object();
    // As the song selection does: a tap opens the panel with the zoom.
    g.grid->openSongInfo = [this](bool, LevelItem& item, std::shared_ptr<const engine::Sprite>) {
      g.opened.push_back(item.level->id);
      zoom = g.grid->StartRoutine(g.grid->OpenSongInfo(panel), "OpenSongInfo");
    };
  }
  float RootScale() const { return g.grid->transform().localScale().x; }
  float PanelScale() const { return panel->transform().localScale().x; }
  static bool AtCentre(Vector2 p) { return Vector2::Distance(p, {540, 960}) < 1.0f; }
  void OpenOn(int index) {
    g.TapAt(g.CentreOf(index));
    ASSERT_TRUE(g.w.world.StepUntil([this] { return !zoom.IsRunning(); }, 300));
  }

  testing::SongGridWorld g;
  engine::Ref<engine::GameObject> panel;
  engine::RoutineHandle zoom;
};

TEST_F(GridZoomTest, ATappedTileComesToTheCentreWhileTheGridAndItsPanelGrowAndTheCloseFreesTheGrid) {
  const float target = g.grid->zoom.targetScale;
  ASSERT_GT(target, 1.0f);
  g.TapAt(g.CentreOf(8));
  ASSERT_EQ(g.opened.size(), 1u);
  // Under way: the panel grows from 1 / targetScale with the grid, and follows the tile.
  EXPECT_GT(RootScale(), 1.0f);
  EXPECT_LT(RootScale(), target);
  EXPECT_NEAR(PanelScale(), RootScale() / target, 1e-5f);
  EXPECT_GT(engine::RectTransform::Of(*panel).anchoredPosition().Magnitude(), 10.0f);
  ASSERT_TRUE(g.w.world.StepUntil([this] { return !zoom.IsRunning(); }, 300));
  EXPECT_TRUE(AtCentre(g.CentreOf(8)));
  EXPECT_FLOAT_EQ(RootScale(), target);
  EXPECT_FLOAT_EQ(PanelScale(), 1.0f);
  EXPECT_EQ(engine::RectTransform::Of(*panel).anchoredPosition(), Vector2{});
  EXPECT_TRUE(g.grid->BlockMove);

  const engine::RoutineHandle close = g.grid->StartRoutine(g.grid->CloseSongInfo(panel, nullptr), "CloseSongInfo");
  ASSERT_TRUE(g.w.world.StepUntil([&] { return !close.IsRunning(); }, 120));
  EXPECT_FALSE(g.grid->BlockMove);
  EXPECT_FLOAT_EQ(RootScale(), 1.0f);
  EXPECT_FLOAT_EQ(PanelScale(), 1.0f / target);
  EXPECT_FLOAT_EQ(panel->transform().position().y, 10000.0f) << "parked off screen";
  // The tapped tile stays where the zoom brought it, and the grid moves again.
  EXPECT_TRUE(AtCentre(g.CentreOf(8)));
  g.Drag({540, 960}, {340, 960}, 6);
  EXPECT_LT(g.CentreOf(8).x, 400.0f);
}

TEST_F(GridZoomTest, ACancelledCloseEndsAtItsNextFrameWithTheGridFree) {
  OpenOn(3);
  auto token = std::make_shared<ZoomCancellation>();
  const engine::RoutineHandle close = g.grid->StartRoutine(g.grid->CloseSongInfo(panel, token), "CloseSongInfo");
  g.w.world.StepFrames(2);
  EXPECT_TRUE(close.IsRunning());
  EXPECT_GT(RootScale(), 1.0f);
  token->cancelled = true;
  g.w.world.Step();
  EXPECT_FALSE(close.IsRunning());
  EXPECT_FALSE(g.grid->BlockMove);
  EXPECT_FLOAT_EQ(RootScale(), 1.0f);
  g.TapAt(g.CentreOf(3));
  EXPECT_EQ(g.opened.size(), 2u) << "taps land again";
}

TEST_F(GridZoomTest, MoveToCentresATileWithoutZoomAndDropsAGlide) {
  g.Drag({540, 960}, {340, 1060}, 4);
  ASSERT_TRUE(g.grid->motion.inLerp());
  const engine::RoutineHandle move = g.grid->StartRoutine(g.grid->MoveTo(40), "MoveTo");
  EXPECT_FALSE(g.grid->motion.inLerp());
  ASSERT_TRUE(g.w.world.StepUntil([&] { return !move.IsRunning(); }, 300));
  EXPECT_TRUE(AtCentre(g.CentreOf(40)));
  EXPECT_FLOAT_EQ(RootScale(), 1.0f);
  EXPECT_TRUE(g.opened.empty());
}

TEST_F(GridZoomTest, AnExternalOpenRunsTheTapOfTheTileShowingThatVeryLevel) {
  Level copy = *g.songs[5];
  g.grid->OpenSongInfoExternal(&copy);
  EXPECT_TRUE(g.opened.empty()) << "another object of the same id is not that level";
  g.grid->OpenSongInfoExternal(g.songs[5].get());
  EXPECT_EQ(g.opened, std::vector<std::string>{"grid-song-5"});
  ASSERT_TRUE(g.w.world.StepUntil([this] { return !zoom.IsRunning(); }, 300));
  EXPECT_TRUE(AtCentre(g.CentreOf(5)));
  // The open panel holds the grid: a second open is refused.
  g.grid->OpenSongInfoExternal(g.songs[6].get());
  EXPECT_EQ(g.opened.size(), 1u);
}

TEST_F(GridZoomTest, HiddenSongsPlayTheirExitAndTheGridTakesNoMoreTaps) {
  g.w.world.StepFor(0.4);
  for (const auto& item : g.grid->LevelItems()) ASSERT_FLOAT_EQ(item->appearGroup->alpha(), 1.0f);
  g.grid->HideSongs();
  g.w.world.StepFor(0.8);
  for (const auto& item : g.grid->LevelItems()) {
    EXPECT_TRUE(item->hided());
    EXPECT_FLOAT_EQ(item->appearGroup->alpha(), 0.0f);
  }
  g.TapAt(g.CentreOf(0));
  EXPECT_TRUE(g.opened.empty());
  g.grid->Hide();
  g.w.world.StepFor(0.5);
  EXPECT_FLOAT_EQ(g.grid->GetComponent<engine::CanvasGroup>()->alpha(), 0.0f);
}

}  // namespace
}  // namespace qylvane
