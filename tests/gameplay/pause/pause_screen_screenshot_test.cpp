// The normal mode's pause screen over a demo level on the 1080 x 1920 reference screen, drawn into a
// software target and saved under build/<preset>/screenshots/: paused by the back key (the card with
// the level's illustration, name and artist hanging at the pause mark over the dimmed level, the tip
// beneath), and then pulled most of the way to the bottom (the card near the centre, the white
// background rising behind it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/assets/addressable_image_loader.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/input/input_event.h"
#include "engine/render/image_decoding.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/pause_template.h"
#include "gameplay/pause/pause_ui_control.h"
#include "tests/gameplay/pause/pause_screenshot_fixture.h"

namespace qylvane::pausetest {
namespace {

class PauseScreenScreenshot : public PauseScreenshotFixture {};

TEST_F(PauseScreenScreenshot, ThePausedCardHangsAtTheTopOverTheDimmedLevelAndAFullPullBringsTheWhiteUp) {
  auto chart = InLevel::Chart::Read(ReadPack("charts/chart.lumen.HD.json"));
  ASSERT_TRUE(chart.ok()) << chart.error();
  rig.ServeSong(120);
  NormalModeInLevelController* controller = rig.AddAutoPlayingNormalMode(std::move(chart).value());
  ASSERT_NE(controller, nullptr);
  std::string error;
  LevelInformation* info = rig.BuildAndPlayTo(5.0, error);
  ASSERT_NE(info, nullptr) << error;
  PauseUIControl* screen = controller->pauseUIControl.Get();
  ASSERT_NE(screen, nullptr);

  // The card's face, as the song selection's catalogue would give it.
  engine::InstallSdlImageDecoder();
  const std::string png = ReadPack("illustrations/illustration.lumen.png");
  auto sprite = engine::ImageDecoding::Current().DecodePng(
      "illustration.lumen", {reinterpret_cast<const unsigned char*>(png.data()), png.size()});
  ASSERT_TRUE(sprite.ok()) << sprite.error();
  screen->SetInfo("", "Lumen", "Pack Composer");
  AddressableImageLoader& picture = *screen->illustrationLoader;
  picture.SetSettedFile(std::make_shared<engine::Sprite>(std::move(sprite).value()));
  picture.SetImageEnabled(true);

  // Playing, the card waits above the screen.
  Step(1);
  Draw("pause_screen_playing");
  EXPECT_FALSE(CardFrameShows());
  const int barPlaying = Brightness(kBarX, kBarY);

  input->pending.push_back(engine::InputEvent::Escape());
  Step(90);
  ASSERT_FALSE(info->progressControl->isPlaying);
  Draw("pause_screen");

  // The light frame at the card's left edge, the picture in its upper part, the name's letters in its
  // band.
  EXPECT_TRUE(CardFrameShows());
  int pictureLit = 0;
  for (int y = kCardTop + 20; y < kCardTop + static_cast<int>(PauseTemplate::kPictureHeight); y += 6)
    for (int x = kCardLeft + 20; x < kWidth - kCardLeft - 20; x += 6)
      if (Brightness(x, y) > 120) ++pictureLit;
  EXPECT_GT(pictureLit, 300) << "no illustration on the card";
  int nameLit = 0;
  const int bandTop = kCardTop + static_cast<int>(PauseTemplate::kPictureHeight) + 8;
  for (int y = bandTop; y < kCardTop + static_cast<int>(PauseTemplate::kCardHeight) - 10; ++y)
    for (int x = kCardLeft + 100; x < kWidth - kCardLeft - 100; ++x)
      if (Pixel(x, y).r > 200) ++nameLit;
  EXPECT_GT(nameLit, 200) << "no song name drawn";
  // Beside the card the level and its display are dimmed.
  EXPECT_GT(barPlaying, 3 * 80);
  EXPECT_LT(Brightness(kBarX, kBarY), barPlaying * 6 / 10) << "the overlay does not dim the level";
  // The tip below the middle.
  EXPECT_GT(TipLit(), 200) << "no tip text";

  // Pulled from the card down to near the bottom and held: the card nears the centre, the white
  // background rises behind it.
  input->pending.push_back(engine::InputEvent::Finger(7, engine::TouchPhase::Began, 540, 1500, 0));
  Step(1);
  for (float y = 1500; y > 40; y -= 60) {
    input->pending.push_back(engine::InputEvent::Finger(7, engine::TouchPhase::Moved, 540, y, 0));
    Step(1);
  }
  Step(20);
  Draw("pause_screen_leaving");
  EXPECT_TRUE(screen->gesture().isMoving());
  EXPECT_GT(Brightness(30, kHeight - 30), 3 * 240) << "the white background has not risen";
  EXPECT_GT(screen->gesture().cardY(), static_cast<float>(kHeight) * 0.5f - 80.0f);
  EXPECT_LT(screen->gesture().cardY(), static_cast<float>(kHeight) * 0.5f + 200.0f);
}

}  // namespace
}  // namespace qylvane::pausetest
