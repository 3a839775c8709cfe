// The challenge screen drawn at the 1080 x 1920 reference size, settled on the second challenge with
// its card unfolded and its neighbours at the sides, saved as build/<preset>/screenshots/challenge_row.png,
// a passed card after its clear as challenge_passed.png and the play's cut-in as challenge_cut_in.png;
// the checks read the card's face, its play button, the neighbours' edges and the cut-in's cover.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/testing/software_render_target.h"
#include "tests/songselect/challenge/challenge_world.h"
#include "tests/support/screenshot.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using engine::testing::SoftwareRenderTarget;
using testing::ChallengeWorld;

// Renders the challenge screen into a software target and compares single pixels with the theme's
// colours, taking sample points from the widgets' own world corners. One world goes through three
// states in order: an unfolded card not yet passed, a passed card after leaving and entering
// again, and the cut-in started from that card. The target keeps the last drawn frame, so each
// state is stepped to its time, drawn and saved before its pixels are read.
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

TEST(ChallengePicture, TheRowSettledOnACardWithItsNeighboursAtTheSides) {
  SoftwareRenderTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.ok()) << target.error();
  ChallengeWorld cw;
  cw.w.user->userBatch = 2;
  engine::SdlDraw draw(target.renderer(), testing::UseSdlTextMeasurer());
  engine::SdlCanvasRenderer renderer(draw);
  ChallengeControl::SaveLastLevelId(1004);
  // Marks 1001 and 1002 as passed but not 1004, so the same run can show both the accent button
  // and the plain one.
  ChallengeWorld::SetTable(ChallengeWorld::PackTable(), {{1001, true}, {1002, true}});
  ASSERT_TRUE(cw.Enter());
  cw.w.world.StepFor(1.6);

  const auto pixel = [&](float x, float y) {
    // World y grows upwards while pixel rows count downwards, so y is flipped: y = 60 reads row
    // 1859. A failed read is reported and yields an empty colour, so the remaining checks still
    // run.
    auto c = target.ReadPixel(static_cast<int>(x), kHeight - 1 - static_cast<int>(y));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  };
  const kit::Theme& theme = kit::Theme::Game();
  const auto rgb = [](engine::Color c) {
    // Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 becomes 128, not 127.
    return std::array<int, 3>{static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                              static_cast<int>(c.b * 255 + 0.5f)};
  };
  const auto corners = [](const std::string& path) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(ChallengeWorld::Path(path));
    EXPECT_TRUE(object) << path;
    return object ? engine::RectTransform::Of(*object).WorldCorners() : std::array<engine::Vector3, 4>{};
  };

  renderer.Draw();
  const auto saved = testing::SaveScreenshot(target.renderer(), "challenge_row.png");
  ASSERT_TRUE(saved.ok()) << saved.error();

  const auto card = corners(ChallengeWorld::Card(1004));
  // The left and right edges of a centred card add up to the full width: 620 wide on 1080 means
  // 230 + 850.
  EXPECT_NEAR(card[0].x + card[2].x, kWidth, 2) << "the card stands in the middle";
  EXPECT_NEAR(card[2].x - card[0].x, 620, 1);
  const auto panel = rgb(theme.colours.panel);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(card[0].x + 12, card[0].y + 300), panel[0], panel[1], panel[2], 10))
      << "the card's face";
  const auto play = corners(ChallengeWorld::Card(1004) + "/Details/Play");
  const auto accent = rgb(theme.colours.accent);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(play[0].x + 10, play[0].y + 10), accent[0], accent[1], accent[2], 12))
      << "the unfolded card's play button";
  const auto previous = corners(ChallengeWorld::Card(1003));
  // The neighbour must straddle the left border, with its left edge off the picture and its right
  // edge on it. The face is therefore sampled just inside the right edge.
  EXPECT_LT(previous[0].x, 0);
  EXPECT_GT(previous[2].x, 0) << "the neighbour shows at the left edge";
  EXPECT_TRUE(
      SoftwareRenderTarget::Near(pixel(previous[2].x - 12, previous[0].y + 300), panel[0], panel[1], panel[2], 10));

  // Back to the first card, which the player has passed.
  ChallengeControl* screen = ChallengeControl::Instance();
  ASSERT_TRUE(screen->Back());
  cw.w.world.StepFor(1.0);
  // Has to come before the entry, which reads the stored id to choose the card to unfold.
  ChallengeControl::SaveLastLevelId(1002);
  ASSERT_TRUE(cw.Enter());
  cw.w.world.StepFor(1.6);
  renderer.Draw();
  ASSERT_TRUE(testing::SaveScreenshot(target.renderer(), "challenge_passed.png").ok());
  const auto replay = corners(ChallengeWorld::Card(1002) + "/Details/Play");
  const auto quiet = rgb(theme.colours.quiet);
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(replay[0].x + 10, replay[0].y + 10), quiet[0], quiet[1], quiet[2], 12))
      << "a passed card's plain button";

  // The play's cut-in over the screen.
  ASSERT_TRUE(cw.Tap(ChallengeWorld::Card(1002) + "/Details/Play"));
  // One second lies well inside the cut-in, which hands over to the level more than 2.3 seconds
  // after the tap.
  cw.w.world.StepFor(1.0);
  renderer.Draw();
  ASSERT_TRUE(testing::SaveScreenshot(target.renderer(), "challenge_cut_in.png").ok());
  const auto title = ChallengeControl::Instance()->cutInTitle;
  ASSERT_TRUE(title);
  const auto at = engine::RectTransform::Of(title->gameObject()).WorldCorners();
  const auto cutout = rgb(theme.play.cutout);
  // This point near the lower left corner lies outside the centred card, so it shows the cut-in
  // reaching the picture's edge and not just hiding the card.
  EXPECT_TRUE(SoftwareRenderTarget::Near(pixel(20, 60), cutout[0], cutout[1], cutout[2], 10)) << "the cut-in covers";
  EXPECT_GT(at[2].x - at[0].x, 600);
}

}  // namespace
}  // namespace qylvane
