// The song panel drawn at the 1080 x 1920 reference size over a screen of its own, saved as
// build/<preset>/screenshots/song_info_panel.png, and its last game record opened from it (the entry
// transition reads the screen back through the software target) as song_info_last_record.png; the
// checks read the panel, the tabs, the record's histogram bars and its peak tag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "songselect/panel/more_information_control.h"
#include "tests/songselect/panel/song_panel_world.h"
#include "tests/support/screenshot.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::SongPanelWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

class SongInfoPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.ok()) << target.error();
    if (auto created = engine::SdlTextMeasurer::Create()) {
      fonts = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
    draw = std::make_unique<engine::SdlDraw>(target.renderer(), fonts);
    canvases = std::make_unique<engine::SdlCanvasRenderer>(*draw);
  }
  void TearDown() override { canvases.reset(); }

  SDL_Color Pixel(engine::Vector2 at) {
    auto c = target.ReadPixel(static_cast<int>(at.x), kHeight - 1 - static_cast<int>(at.y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  static engine::Vector2 Inside(const std::string& path, float dx, float dy) {
    engine::GameObject* object = SongPanelWorld::Find(path);
    EXPECT_TRUE(object) << path;
    if (!object) return {};
    const auto corners = engine::RectTransform::Of(*object).WorldCorners();
    return {corners[0].x + dx, corners[0].y + dy};
  }
  static float Height(const std::string& path) {
    const auto corners = engine::RectTransform::Of(*SongPanelWorld::Find(path)).WorldCorners();
    return corners[2].y - corners[0].y;
  }

  SoftwareRenderTarget target{kWidth, kHeight};
  SongPanelWorld p;
  std::shared_ptr<engine::SdlFontSet> fonts;
  std::unique_ptr<engine::SdlDraw> draw;
  std::unique_ptr<engine::SdlCanvasRenderer> canvases;
};

TEST_F(SongInfoPicture, ThePanelAndItsLastGameRecord) {
  p.w.user->username = "abc#1234";
  auto level = p.LevelById("fl05");
  level->chartInfos[0]->bestScore = {"fl05", "EZ", 955000, 98.5f, false, true};
  LastResultStore::Save("chart.fl05.EZ", "u-1", SongPanelWorld::SampleResult(98.5f));
  p.OpenReady(level);
  p.w.world.StepFor(0.5);
  canvases->Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "song_info_panel.png");
  ASSERT_TRUE(saved.ok()) << saved.error();

  const kit::Theme& theme = kit::Theme::Game();
  const auto near = [](SDL_Color c, engine::Color want) {
    return SoftwareRenderTarget::Near(c, static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                                      static_cast<int>(want.b * 255 + 0.5f), 12);
  };
  EXPECT_TRUE(near(Pixel(Inside("SongInfo/Panel", 12, 12)), theme.colours.panel)) << "the panel";
  EXPECT_TRUE(near(Pixel(Inside("SongInfo/Panel/Difficulties/Tab0", 6, 6)), level->chartInfos[0]->color))
      << "the EZ tab on its class colour";
  EXPECT_TRUE(near(Pixel(Inside("SongInfo/Panel/Play", 8, 8)), theme.colours.accent)) << "play, enabled";

  // The record opens over a still of this screen.
  target.ServeScreenCaptures();
  canvases->Install();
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
  canvases->Draw();
  const auto recordSaved = testing::SaveScreenshot(target.renderer(), "song_info_last_record.png");
  ASSERT_TRUE(recordSaved.ok()) << recordSaved.error();

  EXPECT_EQ(SongPanelWorld::TextAt(root + "Username"), "abc");
  EXPECT_EQ(SongPanelWorld::TextAt(root + "JudgeMap/Tag/Text"), "0<size=24>ms</size>");
  EXPECT_NEAR(Height(root + "JudgeMap/Bar9"), 200, 0.5);
  EXPECT_NEAR(Height(root + "JudgeMap/Bar6"), 40 * 180.0f / 110 + 20, 0.5);
  const engine::Color themeColour = level->musicInfo->themeUiColor;
  EXPECT_TRUE(near(Pixel(Inside(root + "JudgeMap/Bar9", 18, 100)), themeColour)) << "the peak bar in the song's colour";

  // Now the close is taken: the record goes and the panel is back.
  ASSERT_TRUE(p.Tap(root + "Close"));
  p.w.world.StepFor(0.6);
  EXPECT_FALSE(SongPanelWorld::Find(MoreInformationControl::kTemplateKey));
  EXPECT_FALSE(SongInfoControl::LastGameRecordOpened());
}

}  // namespace
}  // namespace qylvane
