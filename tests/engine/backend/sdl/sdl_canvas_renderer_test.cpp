#include "engine/backend/sdl/sdl_canvas_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/screenshot.h"

namespace engine {
namespace {

// A 270x480 software target (a quarter of the 1080x1920 reference, so one canvas unit is a quarter
// pixel) with a test canvas: a red image, a green image filled half from the left, a yellow one filled
// three quarters round, a blue image in a half-transparent group, and a white text centred in a box. Colours of the
// checks are read back.
class CanvasDrawingTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;

  void SetUp() override {
    ASSERT_TRUE(target_.ok()) << target_.error();
    renderer_ = target_.renderer();
    auto created = SdlTextMeasurer::Create();
    if (created) {
      fonts_ = (*created)->fonts();
      Runtime::Current().Get<TextMeasurerService>().Set(std::shared_ptr<TextMeasurer>(std::move(created).value()));
    }
    draw_ = std::make_unique<SdlDraw>(renderer_, fonts_);
    renderer = std::make_unique<SdlCanvasRenderer>(*draw_);
  }
  void TearDown() override {
    renderer.reset();
    draw_.reset();
  }

  // The pixel at screen (x, y), origin at the bottom left as in the canvas.
  SDL_Color Pixel(int x, int y) {
    std::optional<SDL_Color> c = target_.ReadPixel(x, kHeight - 1 - y);
    EXPECT_TRUE(c) << SDL_GetError();
    return c.value_or(SDL_Color{});
  }
  static bool Near(SDL_Color c, int r, int g, int b) { return testing::SoftwareRenderTarget::Near(c, r, g, b); }

  void BuildTestCanvas() {
    Canvas& canvas = ui.MakeCanvas("canvas");
    canvas.gameObject().AddComponent<CanvasScaler>();
    ui.PlaceImage(canvas.gameObject(), "red", {80, 1400, 400, 400}, {1, 0, 0, 1});
    Image& fill = ui.PlaceImage(canvas.gameObject(), "fill", {600, 1400, 400, 400}, {0, 1, 0, 1});
    fill.SetType(ImageType::Filled);
    fill.SetFillMethod(FillMethod::Horizontal);
    fill.SetFillAmount(0.5f);
    Image& radial = ui.PlaceImage(canvas.gameObject(), "radial", {80, 800, 400, 400}, {1, 1, 0, 1});
    radial.SetType(ImageType::Filled);
    radial.SetFillMethod(FillMethod::Radial360);
    radial.SetFillAmount(0.75f);
    Image& faded = ui.PlaceImage(canvas.gameObject(), "faded", {600, 800, 400, 400}, {0, 0, 1, 1});
    faded.gameObject().AddComponent<CanvasGroup>().SetAlpha(0.5f);
    text = &ui.Place(canvas.gameObject(), "label", {80, 200, 920, 400}).gameObject().AddComponent<Text>();
    text->SetFontSize(160);
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetText("Hi");
  }

  uitest::UiWorld ui;
  Text* text = nullptr;
  std::unique_ptr<SdlCanvasRenderer> renderer;
  std::shared_ptr<SdlFontSet> fonts_;

 private:
  testing::SoftwareRenderTarget target_{kWidth, kHeight};
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDraw> draw_;

 protected:
  SDL_Renderer* sdl() const { return renderer_; }
};

TEST_F(CanvasDrawingTest, ImagesFillsGroupAlphaAndTextLandWhereTheirRectanglesAre) {
  BuildTestCanvas();
  renderer->Draw();
  EXPECT_EQ(Runtime::Current().Get<CanvasSystem>().screenSize(), (ScreenSize{kWidth, kHeight}));
  // Red: canvas 80..480 x 1400..1800 is screen 20..120 x 350..450.
  EXPECT_TRUE(Near(Pixel(25, 355), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(115, 445), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(125, 400), 0, 0, 0));
  EXPECT_TRUE(Near(Pixel(70, 455), 0, 0, 0));
  // Filled half from the left: screen 150..200 green, 200..250 empty.
  EXPECT_TRUE(Near(Pixel(155, 400), 0, 255, 0));
  EXPECT_TRUE(Near(Pixel(195, 400), 0, 255, 0));
  EXPECT_TRUE(Near(Pixel(205, 400), 0, 0, 0));
  EXPECT_TRUE(Near(Pixel(245, 400), 0, 0, 0));
  // Three quarters round clockwise from the bottom: all but the bottom-right quarter.
  EXPECT_TRUE(Near(Pixel(45, 225), 255, 255, 0));
  EXPECT_TRUE(Near(Pixel(95, 275), 255, 255, 0));
  EXPECT_TRUE(Near(Pixel(45, 275), 255, 255, 0));
  EXPECT_TRUE(Near(Pixel(95, 225), 0, 0, 0));
  // Blue at half alpha over black.
  EXPECT_TRUE(Near(Pixel(200, 250), 0, 0, 128));

  if (!fonts_) GTEST_SKIP() << "no fonts installed";
  // The text: lit pixels only inside its box (screen 20..250 x 50..150), around its centre.
  int lit = 0, outside = 0;
  float sumX = 0, sumY = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const SDL_Color c = Pixel(x, y);
      if (c.r < 128 || c.g < 128 || c.b < 128) continue;
      if (x < 20 || x >= 250 || y < 50 || y >= 150) ++outside;
      ++lit;
      sumX += x;
      sumY += y;
    }
  }
  ASSERT_GT(lit, 50);
  EXPECT_EQ(outside, 0);
  EXPECT_NEAR(sumX / lit, 135, 10);
  EXPECT_NEAR(sumY / lit, 100, 12);
}

TEST_F(CanvasDrawingTest, TheTestCanvasIsSavedAsAPicture) {
  BuildTestCanvas();
  renderer->Draw();
  const auto saved = qylvane::testing::SaveScreenshot(sdl(), "ui_test_canvas.png");
  ASSERT_TRUE(saved.ok()) << saved.error();
  EXPECT_GT(std::filesystem::file_size(*saved), 0u);
}

TEST_F(CanvasDrawingTest, InstalledItDrawsInTheRenderStageUntilDestroyed) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  ui.PlaceImage(canvas.gameObject(), "all", {0, 0, 1080, 1920}, {1, 1, 1, 1});
  renderer->Install();
  ui.Step();
  EXPECT_TRUE(Near(Pixel(10, 10), 255, 255, 255));
  SDL_RenderClear(sdl());
  renderer.reset();
  ui.Step();
  EXPECT_TRUE(Near(Pixel(10, 10), 0, 0, 0));
}

}  // namespace
}  // namespace engine
