// The normal mode's pause screen over a demo level on the 1080 x 1920 reference screen, drawn into a
// software target and saved under build/<preset>/screenshots/: paused by the back key (the card with
// the level's illustration, name and artist hanging at the pause mark over the dimmed level, the tip
// beneath), and then pulled most of the way to the bottom (the card near the centre, the white
// background rising behind it).
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "core/assets/addressable_image_loader.h"
#include "core/text/multi_language_service.h"
#include "engine/backend/sdl/sdl_image_decoder.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/render/image_decoding.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/pause_template.h"
#include "gameplay/pause/pause_ui_control.h"
#include "tests/gameplay/support/level_rig.h"
#include "tests/support/screenshot.h"

namespace qylvane {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

std::string ReadPack(const std::filesystem::path& relative) {
  std::ifstream file(std::filesystem::path(QV_BINARY_DIR) / "content" / "pack" / relative, std::ios::binary);
  EXPECT_TRUE(file) << "the demo pack is not built: " << relative;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The back key and one finger, on the reference screen.
class PlayerSource : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    out.insert(out.end(), pending.begin(), pending.end());
    pending.clear();
  }
  engine::ScreenSize Size() const override { return {kWidth, kHeight}; }
  std::vector<engine::InputEvent> pending;
};

class PauseScreenScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto measurer = engine::SdlTextMeasurer::Create()) {
      fonts = (*measurer)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(measurer).value()));
    }
    std::ifstream table(std::filesystem::path(QV_SOURCE_DIR) / "content" / "locales" / "en.txt", std::ios::binary);
    MultiLanguageService::LoadText(std::string(std::istreambuf_iterator<char>(table), {}));
    engine::Runtime::Current().Get<engine::Input>().SetSource(input);
  }

  void Draw(const std::string& name) {
    target = std::make_unique<engine::testing::SoftwareRenderTarget>(
        kWidth, kHeight, engine::testing::SoftwareRenderTarget::Mode::Surface);
    ASSERT_TRUE(target->ok()) << target->error();
    engine::WorldRenderer world(target->renderer());
    world.Draw();
    testing::DrawCanvases(target->renderer(), fonts);
    const auto saved = testing::SaveScreenshot(target->renderer(), name + ".png");
    EXPECT_TRUE(saved.ok()) << saved.error();
  }
  SDL_Color Pixel(int x, int yFromTop) const {
    std::optional<SDL_Color> c = target->ReadPixel(x, yFromTop);
    EXPECT_TRUE(c) << SDL_GetError();
    return c.value_or(SDL_Color{});
  }
  int Brightness(int x, int yFromTop) const {
    const SDL_Color c = Pixel(x, yFromTop);
    return c.r + c.g + c.b;
  }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) rig.Step();
  }

  testing::LevelRig rig{1.0 / 64};
  std::shared_ptr<engine::SdlFontSet> fonts;
  std::shared_ptr<PlayerSource> input = std::make_shared<PlayerSource>();
  std::unique_ptr<engine::testing::SoftwareRenderTarget> target;
};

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
  const int cardTop = static_cast<int>(PauseTemplate::kPausedTopMargin);
  const int cardLeft = (kWidth - static_cast<int>(PauseTemplate::kCardWidth)) / 2;
  const int cardMiddle = cardTop + static_cast<int>(PauseTemplate::kCardHeight) / 2;
  EXPECT_FALSE(engine::testing::SoftwareRenderTarget::Near(Pixel(cardLeft + 3, cardMiddle), 245, 245, 250, 12));
  // The life bar's fill, full while playing.
  const int barLeft = kWidth / 2;
  const int barY = 40;
  const int barPlaying = Brightness(barLeft, barY);

  input->pending.push_back(engine::InputEvent::Escape());
  Step(90);
  ASSERT_FALSE(info->progressControl->isPlaying);
  Draw("pause_screen");

  // The light frame at the card's left edge, the picture in its upper part, the name's letters in its
  // band.
  EXPECT_TRUE(engine::testing::SoftwareRenderTarget::Near(Pixel(cardLeft + 3, cardMiddle), 245, 245, 250, 12));
  int pictureLit = 0;
  for (int y = cardTop + 20; y < cardTop + static_cast<int>(PauseTemplate::kPictureHeight); y += 6)
    for (int x = cardLeft + 20; x < kWidth - cardLeft - 20; x += 6)
      if (Brightness(x, y) > 120) ++pictureLit;
  EXPECT_GT(pictureLit, 300) << "no illustration on the card";
  int nameLit = 0;
  const int bandTop = cardTop + static_cast<int>(PauseTemplate::kPictureHeight) + 8;
  for (int y = bandTop; y < cardTop + static_cast<int>(PauseTemplate::kCardHeight) - 10; ++y)
    for (int x = cardLeft + 100; x < kWidth - cardLeft - 100; ++x)
      if (Pixel(x, y).r > 200) ++nameLit;
  EXPECT_GT(nameLit, 200) << "no song name drawn";
  // Beside the card the level and its display are dimmed.
  EXPECT_GT(barPlaying, 3 * 80);
  EXPECT_LT(Brightness(barLeft, barY), barPlaying * 6 / 10) << "the overlay does not dim the level";
  // The tip below the middle.
  int tipLit = 0;
  const int tipMiddle = kHeight / 2 + static_cast<int>(PauseTemplate::kTipBelowCentre);
  for (int y = tipMiddle - 60; y < tipMiddle + 60; ++y)
    for (int x = 100; x < kWidth - 100; ++x)
      if (Brightness(x, y) > 3 * 200) ++tipLit;
  EXPECT_GT(tipLit, 200) << "no tip text";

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
}  // namespace qylvane
