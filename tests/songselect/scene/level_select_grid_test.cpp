// The song selection's grid on the demo pack's sixty-song disc, driven by scripted fingers through the
// real scene: drags and flings move it and keep the screen centre over it, a touch that starts on the
// header never drives it, a locked tile that no product sells takes no tap, and a tap on a tile opens
// that song with the zoom that brings it to the centre; the tiles' rings follow the difficulty chosen on
// the panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/save/best_score.h"
#include "engine/input/input.h"
#include "engine/physics2d/physics_2d.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "tests/songselect/scene/level_select_world.h"

namespace qylvane {
namespace {

using engine::Vector2;
using testing::LevelSelectWorld;

class LevelSelectGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = w.Enter();
    ASSERT_TRUE(screen && screen->levelPanelControl);
    grid = screen->levelPanelControl.Get();
    ASSERT_TRUE(w.world.StepUntil(
        [this] {
          for (const auto& tile : grid->LevelItems())
            if (!tile->coverSettled()) return false;
          return true;
        },
        300));
    w.world.runtime().Get<engine::Input>().SetSource(fingers);
  }

  void Drag(Vector2 from, Vector2 to, int frames) { fingers->Drag(w.world, from, to, frames, 4); }
  void Tap(Vector2 at) { Drag(at, at, 0); }
  bool Settle() {
    return w.world.StepUntil([this] { return !grid->motion.inLerp(); }, 900);
  }
  Vector2 CentreOf(const std::string& id) {
    engine::GameObject* tile = engine::testing::WidgetDriver::Find("LevelSelect/" + LevelSelectWorld::Tile(id));
    EXPECT_TRUE(tile) << id;
    if (!tile) return {};
    const engine::Vector3 p = tile->transform().position();
    return {p.x, p.y};
  }
  static bool OverGrid() { return engine::Physics2D::Current().OverlapPoint({540, 960}, 1u) != nullptr; }

  LevelSelectWorld w;
  std::shared_ptr<testing::ScriptedFingers> fingers = std::make_shared<testing::ScriptedFingers>();
  LevelSelectControl* screen = nullptr;
  LevelPanelControl* grid = nullptr;
};

TEST_F(LevelSelectGrid, TheDiscsSixtySongsWindOutFromTheStoredSong) {
  EXPECT_EQ(LevelSelectControl::CurrentDisc(), "First Light");
  ASSERT_EQ(grid->LevelItems().size(), 60u);
  EXPECT_TRUE(screen->specialLevelInclude);
  EXPECT_EQ(screen->SelectedLevel->id, "lumen");
  EXPECT_EQ(CentreOf("lumen"), (Vector2{540, 960}));
  // The next song is the first cell of the first ring, right of the centre and a little up.
  EXPECT_GT(CentreOf("emberline").x, 700);
  EXPECT_GT(CentreOf("emberline").y, 960);
}

TEST_F(LevelSelectGrid, DragsAndFlingsMoveTheGridAndKeepTheScreenCentreOverIt) {
  const Vector2 before = CentreOf("lumen");
  Drag({540, 700}, {340, 750}, 20);
  ASSERT_TRUE(Settle());
  EXPECT_LT(CentreOf("lumen").x, before.x - 200) << "the drag and its glide";
  EXPECT_GT(CentreOf("lumen").y, before.y + 50);
  EXPECT_TRUE(OverGrid());
  // Flung far past the edge, the grid comes back under the screen centre.
  Drag({540, 700}, {1070, 300}, 3);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(OverGrid());
  // A touch that starts on the header band never drives the grid.
  const Vector2 held = CentreOf("lumen");
  Drag({540, 1700}, {200, 1000}, 10);
  EXPECT_EQ(CentreOf("lumen"), held);
  EXPECT_FALSE(grid->motion.inLerp());
}

TEST_F(LevelSelectGrid, ATapOnATileOpensThatSongAtTheCentreAndALockedUnsoldTileTakesNoTap) {
  // A song that no product sells: its tile is locked and cannot be opened.
  Tap(CentreOf("fl02"));
  w.StepZoom();
  EXPECT_FALSE(screen->songDetailOpened);
  EXPECT_FALSE(LevelSelectWorld::Shown("SongPanel") || LevelSelectWorld::Shown("LockedPanel"));

  Drag({540, 700}, {440, 600}, 12);
  ASSERT_TRUE(Settle());
  Tap(CentreOf("emberline"));
  EXPECT_TRUE(grid->BlockMove);
  w.StepZoom();
  EXPECT_TRUE(LevelSelectWorld::Shown("LockedPanel"));
  EXPECT_EQ(screen->SelectedLevel->id, "emberline");
  EXPECT_EQ(LevelSelectControl::CurrentSelectedSong(), "emberline");
  EXPECT_LT(Vector2::Distance(CentreOf("emberline"), {540, 960}), 1.0f) << "brought to the centre";
  EXPECT_FLOAT_EQ(grid->transform().localScale().x, screen->targetScale);

  screen->StartCloseInfo();
  w.StepZoom();
  EXPECT_FALSE(LevelSelectWorld::Shown("LockedPanel"));
  EXPECT_FALSE(grid->BlockMove);
  Tap(CentreOf("lumen"));
  w.StepZoom();
  EXPECT_TRUE(LevelSelectWorld::Shown("SongPanel"));
  EXPECT_EQ(LevelSelectWorld::TextOf(screen->songInfoControl->musicName), "Lumen Drift");
  EXPECT_LT(Vector2::Distance(CentreOf("lumen"), {540, 960}), 1.0f);
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

TEST(LevelSelectGridRings, TheTilesShowTheBestOfTheDifficultyChosenOnThePanel) {
  LevelSelectWorld w;
  BestScore& easy = w.levels->GetLevelById("lumen")->chartInfos[0]->bestScore;
  easy.difficultyClassName = "EZ";
  easy.completeRate = 70;
  easy.isClear = true;
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen && screen->levelPanelControl);
  const LevelItem& tile = *screen->levelPanelControl->LevelItems()[0];
  ASSERT_EQ(tile.level->id, "lumen");
  ASSERT_TRUE(tile.clearProgress->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(tile.clearProgress->fillAmount(), 0.5f);
  EXPECT_TRUE(tile.points->activeSelf());
  EXPECT_NEAR(tile.points->transform().rotationZ(), -180.0f, 1e-3f);
  // No best on HD: choosing it on the panel takes the ring away.
  ASSERT_TRUE(w.TapTile("lumen"));
  ASSERT_TRUE(w.PanelReady(*screen));
  ASSERT_TRUE(w.Tap(LevelSelectWorld::Tab(1)));
  EXPECT_FALSE(tile.clearProgress->gameObject().activeSelf());
}

}  // namespace
}  // namespace qylvane
