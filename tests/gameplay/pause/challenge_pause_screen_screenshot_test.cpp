// The challenge mode's pause screen over the demo pack's challenge level on the 1080 x 1920 reference
// screen, drawn into a software target and saved under build/<preset>/screenshots/: paused by the back
// key, the card with the level's badge (its short title on the coloured plate) and its name hangs at the
// pause mark over the dimmed level, the tip beneath.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

#include "core/text/multi_language_service.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measurer_service.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "gameplay/pause/pause_template.h"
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

class ChallengePauseScreenshot : public ::testing::Test {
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

  const int barX = kWidth / 2;
  const int barY = 40;
  Step(1);
  Draw("challenge_pause_screen_playing");
  const int barPlaying = Brightness(barX, barY);
  input->pending.push_back(engine::InputEvent::Escape());
  Step(90);
  ASSERT_FALSE(info->progressControl->isPlaying);
  Draw("challenge_pause_screen");

  const int cardTop = static_cast<int>(PauseTemplate::kPausedTopMargin);
  const int cardLeft = (kWidth - static_cast<int>(PauseTemplate::kCardWidth)) / 2;
  const int cardMiddle = cardTop + static_cast<int>(PauseTemplate::kCardHeight) / 2;
  const int badgeBottom = cardTop + static_cast<int>(PauseTemplate::kPictureHeight);
  // The light frame at the card's left edge; the badge's blue plate near its corner, with the title's
  // white letters in its middle.
  EXPECT_TRUE(engine::testing::SoftwareRenderTarget::Near(Pixel(cardLeft + 3, cardMiddle), 245, 245, 250, 12));
  const SDL_Color plate = Pixel(cardLeft + 40, cardTop + 40);
  EXPECT_GT(plate.b, plate.r + 60) << "no badge plate on the card";
  int titleLit = 0;
  for (int y = cardTop + 60; y < badgeBottom - 60; ++y)
    for (int x = cardLeft + 60; x < kWidth - cardLeft - 60; ++x)
      if (Brightness(x, y) > 3 * 220) ++titleLit;
  EXPECT_GT(titleLit, 400) << "no short title on the badge";
  int nameLit = 0;
  for (int y = badgeBottom + 8; y < cardTop + static_cast<int>(PauseTemplate::kCardHeight) - 10; ++y)
    for (int x = cardLeft + 100; x < kWidth - cardLeft - 100; ++x)
      if (Brightness(x, y) > 3 * 200) ++nameLit;
  EXPECT_GT(nameLit, 200) << "no level name drawn";
  // Beside the card the level and its display are dimmed; the tip stands below the middle.
  EXPECT_GT(barPlaying, 3 * 80);
  EXPECT_LT(Brightness(barX, barY), barPlaying * 6 / 10) << "the overlay does not dim the level";
  int tipLit = 0;
  const int tipMiddle = kHeight / 2 + static_cast<int>(PauseTemplate::kTipBelowCentre);
  for (int y = tipMiddle - 60; y < tipMiddle + 60; ++y)
    for (int x = 100; x < kWidth - 100; ++x)
      if (Brightness(x, y) > 3 * 200) ++tipLit;
  EXPECT_GT(tipLit, 200) << "no tip text";
}

}  // namespace
}  // namespace qylvane
