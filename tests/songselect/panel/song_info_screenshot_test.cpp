// The song panel drawn at the 1080 x 1920 reference size over a screen of its own, saved as
// build/<preset>/screenshots/song_info_panel.png, and its last game record opened from it (the entry
// transition reads the screen back through the software target) as song_info_last_record.png; the
// checks read the panel, the tabs, the record's histogram bars and its peak tag.
#include <gtest/gtest.h>

#include <string>

#include "songselect/panel/more_information_control.h"
#include "tests/songselect/panel/picture_rig.h"
#include "tests/songselect/panel/song_panel_world.h"

namespace qylvane {
namespace {

using testing::SongPanelWorld;

class SongInfoPicture : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }
  void TearDown() override { rig.Stop(); }

  static float Height(const std::string& path) {
    const auto corners = engine::RectTransform::Of(*SongPanelWorld::Find(path)).WorldCorners();
    return corners[2].y - corners[0].y;
  }
  bool Shows(const std::string& path, float dx, float dy, engine::Color want) {
    engine::GameObject* object = SongPanelWorld::Find(path);
    EXPECT_TRUE(object) << path;
    return object && rig.Shows(*object, dx, dy, want, 12);
  }

  testing::PictureRig rig;
  SongPanelWorld p;
};

TEST_F(SongInfoPicture, ThePanelAndItsLastGameRecord) {
  p.w.user->username = "abc#1234";
  auto level = p.LevelById("fl05");
  level->chartInfos[0]->bestScore = {"fl05", "EZ", 955000, 98.5f, false, true};
  LastResultStore::Save("chart.fl05.EZ", "u-1", SongPanelWorld::SampleResult(98.5f));
  p.OpenReady(level);
  p.w.world.StepFor(0.5);
  rig.Save("song_info_panel.png");

  const kit::Theme& theme = kit::Theme::Game();
  EXPECT_TRUE(Shows("SongInfo/Panel", 12, 12, theme.colours.panel)) << "the panel";
  EXPECT_TRUE(Shows("SongInfo/Panel/Difficulties/Tab0", 6, 6, level->chartInfos[0]->color))
      << "the EZ tab on its class colour";
  EXPECT_TRUE(Shows("SongInfo/Panel/Play", 8, 8, theme.colours.accent)) << "play, enabled";

  // The record opens over a still of this screen.
  rig.target.ServeScreenCaptures();
  rig.canvases->Install();
  ASSERT_TRUE(p.Tap("SongInfo/Panel/LastResult/More"));
  engine::GameObject* record = SongPanelWorld::Find(MoreInformationControl::kTemplateKey);
  ASSERT_TRUE(record);
  MoreInformationControl* info = record->GetComponent<MoreInformationControl>();
  ASSERT_TRUE(p.w.world.StepUntil([&] { return info->shown(); }, 200));
  EXPECT_TRUE(info->switchMask->sprite()) << "the still of the screen";
  EXPECT_TRUE(SongInfoControl::LastGameRecordOpened());
  const std::string root = std::string(MoreInformationControl::kTemplateKey) + "/Main/";
  ASSERT_TRUE(p.Tap(root + "Close"));
  EXPECT_TRUE(info->lockHide());
  p.w.world.StepFor(0.8);
  EXPECT_TRUE(SongPanelWorld::Find(MoreInformationControl::kTemplateKey)) << "a close before 0.72 s is refused";
  rig.Save("song_info_last_record.png");

  EXPECT_EQ(SongPanelWorld::TextAt(root + "Username"), "abc");
  EXPECT_EQ(SongPanelWorld::TextAt(root + "JudgeMap/Tag/Text"), "0<size=24>ms</size>");
  EXPECT_NEAR(Height(root + "JudgeMap/Bar9"), 200, 0.5);
  EXPECT_NEAR(Height(root + "JudgeMap/Bar6"), 40 * 180.0f / 110 + 20, 0.5);
  EXPECT_TRUE(Shows(root + "JudgeMap/Bar9", 18, 100, level->musicInfo->themeUiColor))
      << "the peak bar in the song's colour";

  // Now the close is taken: the record goes and the panel is back.
  ASSERT_TRUE(p.Tap(root + "Close"));
  p.w.world.StepFor(0.6);
  EXPECT_FALSE(SongPanelWorld::Find(MoreInformationControl::kTemplateKey));
  EXPECT_FALSE(SongInfoControl::LastGameRecordOpened());
}

}  // namespace
}  // namespace qylvane
