// The challenge mode's pause screen over the demo pack's challenge level on the 1080 x 1920 reference
// screen, drawn into a software target and saved under build/<preset>/screenshots/: paused by the back
// key, the card with the level's badge (its short title on the coloured plate) and its name hangs at the
// pause mark over the dimmed level, the tip beneath.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/input/input_event.h"
#include "engine/ui/text.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "gameplay/pause/pause_template.h"
#include "tests/gameplay/pause/pause_screenshot_fixture.h"

namespace qylvane::pausetest {
namespace {

class ChallengePauseScreenshot : public PauseScreenshotFixture {};

TEST_F(ChallengePauseScreenshot, ThePausedCardShowsTheLevelsBadgeAndNameOverTheDimmedLevel) {
  auto chart = InLevel::Chart::Read(ReadPack("charts/chart.challenge.ember_trial.Chart.json"));
  ASSERT_TRUE(chart.ok()) << chart.error();
  rig.ServeSong(120);
  ChallengeLevelInfo level;
  level.id = 1002;
  level.name = "challenge.level.1002.name";
  level.type = ChallengeLevelInfo::kChallengeType;
  level.passRate = 0.6f;
  ChallengeInLevelController* controller = rig.AddChallengeMode(std::move(chart).value(), level);
  ASSERT_NE(controller, nullptr);
  std::string error;
  LevelInformation* info = rig.BuildAndPlayTo(5.0, error);
  ASSERT_NE(info, nullptr) << error;
  ChallengePauseUIControl* screen = controller->pauseUIControl.Get();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->iconTitleText->text(), "Challenge 1");
  EXPECT_EQ(screen->levelNameText->text(), "Ember Trial");

  Step(1);
  Draw("challenge_pause_screen_playing");
  const int barPlaying = Brightness(kBarX, kBarY);
  input->pending.push_back(engine::InputEvent::Escape());
  Step(90);
  ASSERT_FALSE(info->progressControl->isPlaying);
  Draw("challenge_pause_screen");

  const int badgeBottom = kCardTop + static_cast<int>(PauseTemplate::kPictureHeight);
  // The light frame at the card's left edge; the badge's blue plate near its corner, with the title's
  // white letters in its middle.
  EXPECT_TRUE(CardFrameShows());
  const SDL_Color plate = Pixel(kCardLeft + 40, kCardTop + 40);
  EXPECT_GT(plate.b, plate.r + 60) << "no badge plate on the card";
  int titleLit = 0;
  for (int y = kCardTop + 60; y < badgeBottom - 60; ++y)
    for (int x = kCardLeft + 60; x < kWidth - kCardLeft - 60; ++x)
      if (Brightness(x, y) > 3 * 220) ++titleLit;
  EXPECT_GT(titleLit, 400) << "no short title on the badge";
  int nameLit = 0;
  for (int y = badgeBottom + 8; y < kCardTop + static_cast<int>(PauseTemplate::kCardHeight) - 10; ++y)
    for (int x = kCardLeft + 100; x < kWidth - kCardLeft - 100; ++x)
      if (Brightness(x, y) > 3 * 200) ++nameLit;
  EXPECT_GT(nameLit, 200) << "no level name drawn";
  // Beside the card the level and its display are dimmed; the tip stands below the middle.
  EXPECT_GT(barPlaying, 3 * 80);
  EXPECT_LT(Brightness(kBarX, kBarY), barPlaying * 6 / 10) << "the overlay does not dim the level";
  EXPECT_GT(TipLit(), 200) << "no tip text";
}

}  // namespace
}  // namespace qylvane::pausetest
