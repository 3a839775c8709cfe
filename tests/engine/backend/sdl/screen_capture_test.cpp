#include "engine/render/screen_capture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_draw.h"
#include "engine/core/behaviour.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/canvas_scaler.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// Waits for the end of the frame, captures the screen and keeps what came back, as a transition does.
class Capturer : public Behaviour {
 public:
  std::shared_ptr<ScreenCapture::Request> request;
  bool resumed = false;
  Routine Run() {
    co_await EndOfFrame();
    request = ScreenCapture::Current().Capture();
    co_await request;
    resumed = true;
  }
};

// A 270 x 480 target (a quarter of the reference) showing a canvas: a red square on the left half,
// a green bar along the top, over black.
class ScreenCaptureTest : public ::testing::TestWithParam<testing::SoftwareRenderTarget::Mode> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.ok()) << target.error();
    Canvas& canvas = ui.MakeCanvas("canvas");
    canvas.gameObject().AddComponent<CanvasScaler>();
    red = &ui.PlaceImage(canvas.gameObject(), "red", {0, 400, 540, 540}, {1, 0, 0, 1});
    ui.PlaceImage(canvas.gameObject(), "green", {0, 1800, 1080, 120}, {0, 1, 0, 1});
    draw = std::make_unique<SdlDraw>(target.renderer());
    canvases = std::make_unique<SdlCanvasRenderer>(*draw);
    canvases->Install();
    target.ServeScreenCaptures();
    capturer = &ui.world.Create("capturer").AddComponent<Capturer>();
  }
  void TearDown() override { canvases.reset(); }

  testing::SoftwareRenderTarget target{270, 480, GetParam()};
  uitest::UiWorld ui;
  Image* red = nullptr;
  std::unique_ptr<SdlDraw> draw;
  std::unique_ptr<SdlCanvasRenderer> canvases;
  Capturer* capturer = nullptr;
};

TEST_P(ScreenCaptureTest, TheSpriteHoldsThePixelsOfTheFrameItWasAskedInAsDrawn) {
  capturer->StartRoutine(capturer->Run());
  ui.Step();  // the capture frame: read after the canvases were drawn
  ASSERT_TRUE(capturer->request && capturer->request->isDone());
  EXPECT_FALSE(capturer->resumed) << "the routine resumes in the next frame";
  const std::shared_ptr<Sprite> sprite = capturer->request->sprite();
  ASSERT_TRUE(sprite) << capturer->request->error();
  ASSERT_EQ(sprite->width, 270);
  ASSERT_EQ(sprite->height, 480);
  ASSERT_EQ(sprite->pixels.size(), 270u * 480u * 4u);

  // Every pixel is the target's as drawn in that frame, made opaque.
  for (int y = 0; y < 480; y += 7) {
    for (int x = 0; x < 270; x += 5) {
      const std::optional<SDL_Color> drawn = target.ReadPixel(x, y);
      ASSERT_TRUE(drawn);
      const uint8_t* p = &sprite->pixels[(static_cast<size_t>(y) * 270 + static_cast<size_t>(x)) * 4];
      EXPECT_EQ(p[0], drawn->r) << x << ", " << y;
      EXPECT_EQ(p[1], drawn->g) << x << ", " << y;
      EXPECT_EQ(p[2], drawn->b) << x << ", " << y;
      EXPECT_EQ(p[3], 255);
    }
  }
  // Top row first: the green bar is at the top of the sprite, the red square at its lower left.
  const auto at = [&](int x, int y) { return &sprite->pixels[(static_cast<size_t>(y) * 270 + x) * 4]; };
  EXPECT_EQ(at(135, 10)[1], 255);
  EXPECT_EQ(at(60, 300)[0], 255);
  EXPECT_EQ(at(200, 300)[0], 0);

  // The next frame draws the square blue; the still keeps the red it was taken with.
  red->SetColor({0, 0, 1, 1});
  ui.Step();
  EXPECT_TRUE(capturer->resumed);
  EXPECT_EQ(capturer->request->sprite(), sprite);
  EXPECT_EQ(at(60, 300)[0], 255);
  EXPECT_TRUE(testing::SoftwareRenderTarget::Near(*target.ReadPixel(60, 300), 0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(BothTargets, ScreenCaptureTest,
                         ::testing::Values(testing::SoftwareRenderTarget::Mode::Surface,
                                           testing::SoftwareRenderTarget::Mode::TargetTexture));

TEST(ScreenCapture, CapturesOfOneFrameShareOneReadAndWithoutAReaderTheyFailSayingSo) {
  uitest::UiWorld ui;
  ScreenCapture& capture = ScreenCapture::Current();
  auto lonely = capture.Capture();
  EXPECT_TRUE(capture.pending());
  ui.Step();
  ASSERT_TRUE(lonely->isDone());
  EXPECT_TRUE(lonely->failed());
  EXPECT_EQ(lonely->error(), "No renderer reads the screen");
  EXPECT_TRUE(ui.world.log().Contains(LogLevel::Error, "Screen capture failed: No renderer reads the screen"));
  EXPECT_FALSE(capture.pending());

  testing::SoftwareRenderTarget target(64, 64, testing::SoftwareRenderTarget::Mode::Surface);
  ASSERT_TRUE(target.ok()) << target.error();
  target.ServeScreenCaptures();
  auto first = capture.Capture();
  auto second = capture.Capture();
  ui.Step();
  ASSERT_TRUE(first->sprite());
  EXPECT_EQ(first->sprite(), second->sprite());
}

}  // namespace
}  // namespace engine
