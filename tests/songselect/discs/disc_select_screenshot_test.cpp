// The disc selection drawn at the 1080 x 1920 reference size, at rest on First Light
// (build/<preset>/screenshots/disc_select.png) and a quarter of the way into a swipe toward Deep
// Current (disc_select_swipe.png); the checks read the card, its ring and the name row.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/songselect/discs/disc_select_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(DiscSelectPicture, TheCentredCardWithItsCountsRingAndTheNameRow) {
  SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  testing::DiscSelectWorld d;
  const std::shared_ptr<engine::SdlFontSet> fonts = testing::UseSdlTextMeasurer();
  engine::SdlDraw draw(target.renderer(), fonts);
  engine::SdlCanvasRenderer renderer(draw);
  // Half of First Light's songs played to 96 % on their first chart: the ring stands at 0.4 of its turn.
  int played = 0;
  for (const auto& level : d.w.levels->GetAllLevel()) {
    if (level->levelInfo->discName != "First Light" || level->chartInfos.empty() || played == 30) continue;
    for (const auto& difficulty : level->chartInfos) {
      if (difficulty->chartInfo->level != "EZ") continue;
      difficulty->bestScore.completeRate = 96;
      difficulty->bestScore.isClear = true;
      difficulty->bestScore.isFullCombo = played < 10;
      ++played;
      break;
    }
  }
  DiscSelectControl* screen = d.EnterFromMenu();
  ASSERT_TRUE(screen);
  d.w.world.StepFor(1.0);

  const auto pixel = [&](float x, float y) {
    auto c = target.ReadPixel(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  };
  const kit::Theme& theme = kit::Theme::Game();
  renderer.Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "disc_select.png");
  ASSERT_TRUE(saved.ok()) << saved.error();

  engine::GameObject* card = engine::testing::WidgetDriver::Find("DiscSelect/Entries/Entry0/Card");
  ASSERT_TRUE(card);
  const auto corners = engine::RectTransform::Of(*card).WorldCorners();
  EXPECT_NEAR(corners[2].x - corners[0].x, 860 * 0.92f, 2) << "the centred card at its focused scale";
  EXPECT_NEAR((corners[2].x + corners[0].x) / 2, 540, 2);
  EXPECT_GT(corners[0].y, 290) << "above the name row";
  EXPECT_LT(corners[2].y, kHeight - 200) << "under the back button";
  // The card shows through the ring's middle; the field colour shows left of the card.
  const auto panel = theme.colours.panel;
  const auto ringCore =
      engine::RectTransform::Of(*engine::testing::WidgetDriver::Find("DiscSelect/Entries/Entry0/Card/Ring"))
          .WorldCorners();
  EXPECT_TRUE(
      SoftwareRenderTarget::Near(pixel((ringCore[0].x + ringCore[2].x) / 2, (ringCore[0].y + ringCore[2].y) / 2),
                                 static_cast<int>(panel.r * 255 + 0.5f), static_cast<int>(panel.g * 255 + 0.5f),
                                 static_cast<int>(panel.b * 255 + 0.5f), 10));
  const DiscEntryButtonControl& first = *screen->entryButtons()[0];
  EXPECT_EQ(first.clearText->text(), "30");
  EXPECT_EQ(first.perfectText->text(), "10");
  EXPECT_NEAR(first.fillCircle->fillAmount(), 30 * 96.0f / 61 / 120, 1e-5);
  // The ring's right edge (a quarter turn from the top) is filled, its left edge (three quarters) not.
  const float midY = (ringCore[0].y + ringCore[2].y) / 2;
  const float thick = (ringCore[2].x - ringCore[0].x) * 0.06f;
  const auto accent = theme.colours.accent;
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(ringCore[2].x - thick, midY), static_cast<int>(accent.r * 255 + 0.5f),
                                         static_cast<int>(accent.g * 255 + 0.5f),
                                         static_cast<int>(accent.b * 255 + 0.5f), 12))
      << "filled";
  EXPECT_FALSE(SoftwareRenderTarget::Near(pixel(ringCore[0].x + thick, midY), static_cast<int>(accent.r * 255 + 0.5f),
                                          static_cast<int>(accent.g * 255 + 0.5f),
                                          static_cast<int>(accent.b * 255 + 0.5f), 40))
      << "not filled";
  const auto field = theme.colours.field;
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(20, 1500), static_cast<int>(field.r * 255 + 0.5f),
                                         static_cast<int>(field.g * 255 + 0.5f), static_cast<int>(field.b * 255 + 0.5f),
                                         10));

  // A quarter of an entry into a swipe to the left: Deep Current comes in from the right.
  d.UseFingers();
  d.Swipe(1, 900, {-135, -135}, 0, false);
  renderer.Draw();
  const auto swiped = testing::SaveScreenshot(target.renderer(), "disc_select_swipe.png");
  ASSERT_TRUE(swiped.ok()) << swiped.error();
  EXPECT_GT(screen->entryButtons()[1]->canvasGroup->alpha(), 0.0f);
}

}  // namespace
}  // namespace qylvane
