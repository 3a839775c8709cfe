// The after-play presentation's stages drawn at the 1080 x 1920 reference size over the song panel:
// the dot gain (after_play_dot_gain.png), the negative change (after_play_dot_loss.png) and a card of
// the drop reveal (after_play_drop_card.png), saved under build/<preset>/screenshots/; the checks read
// each display's plate and the card's picture.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "songselect/results/after_play_presentation.h"
#include "tests/songselect/panel/song_panel_world.h"
#include "tests/support/screenshot.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::SongPanelWorld;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

class PresentationPicture : public ::testing::Test {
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
    p.OpenReady(p.LevelById("lumen"));
    show = &p.screen->AddComponent<AfterPlayPresentation>();
    show->songPanel = p.panel;
    show->displayParent = p.screen;
  }
  void TearDown() override { canvases.reset(); }

  void Save(const std::string& file) {
    canvases->Draw();
    const auto saved = testing::SaveScreenshot(target.renderer(), file);
    ASSERT_TRUE(saved.ok()) << saved.error();
  }
  bool Shows(engine::GameObject& object, float dx, float dy, engine::Color want) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    auto c = target.ReadPixel(static_cast<int>(corners[0].x + dx), kHeight - 1 - static_cast<int>(corners[0].y + dy));
    return c &&
           SoftwareRenderTarget::Near(*c, static_cast<int>(want.r * 255 + 0.5f), static_cast<int>(want.g * 255 + 0.5f),
                                      static_cast<int>(want.b * 255 + 0.5f), 14);
  }
  static AfterPlayResult Answer(int newDot, int deltaDot) {
    AfterPlayResult answer;
    answer.newDot = newDot;
    answer.deltaDot = deltaDot;
    return answer;
  }

  SoftwareRenderTarget target{kWidth, kHeight};
  SongPanelWorld p;
  AfterPlayPresentation* show = nullptr;
  std::shared_ptr<engine::SdlFontSet> fonts;
  std::unique_ptr<engine::SdlDraw> draw;
  std::unique_ptr<engine::SdlCanvasRenderer> canvases;
};

TEST_F(PresentationPicture, TheDotGainOverThePanel) {
  show->StartDot(Answer(130, 30));
  p.w.world.StepFor(3.4);
  ASSERT_TRUE(show->dot());
  Save("after_play_dot_gain.png");
  EXPECT_EQ(show->dot()->dotText->text(), "130");
  const kit::Theme& theme = kit::Theme::Game();
  EXPECT_TRUE(
      Shows(*engine::testing::WidgetDriver::Find(show->dot()->gameObject(), "Bar/Mark"), 20, 20, theme.colours.dot));
}

TEST_F(PresentationPicture, TheNegativeChangeWithItsBubble) {
  show->StartDot(Answer(95, -5));
  p.w.world.StepFor(3.5);
  ASSERT_TRUE(show->dotFull());
  Save("after_play_dot_loss.png");
  const kit::Theme& theme = kit::Theme::Game();
  EXPECT_TRUE(Shows(*show->dotFull()->bubble, 10, 10, theme.colours.quiet));
}

TEST_F(PresentationPicture, ADropCardOverTheDimmedScreen) {
  AfterPlayResult answer = Answer(100, 0);
  answer.dropedItems = {{"illustration.emberline", 1}};
  show->StartLevelOver(LastResultStore::Save("chart.lumen.EZ", "u-1", SongPanelWorld::SampleResult(91)), nullptr);
  show->StartDot(answer);
  p.w.world.StepFor(3.8);
  ASSERT_TRUE(show->reveal());
  ASSERT_TRUE(show->reveal()->currentCard());
  Save("after_play_drop_card.png");
  engine::GameObject* content = show->reveal()->currentCard()->content.Get();
  ASSERT_TRUE(content);
  EXPECT_FALSE(Shows(*content, 450, 253, kit::Theme::Game().items.panel)) << "the picture covers the card's middle";
}

}  // namespace
}  // namespace qylvane
