// A screenshot test's picture of the 1080 x 1920 reference screen: a software render target, the SDL
// text measurer installed in the test's runtime (make it after the world), the canvases drawn and
// saved under <build>/screenshots, and a pixel read just inside an object's lower-left corner.
// Header-only; it takes the including test program's QV_BINARY_DIR.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/runtime.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/support/screenshot.h"

namespace qylvane::testing {

class ScreenPicture {
 public:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;

  ScreenPicture() {
    EXPECT_TRUE(target_.ok()) << target_.error();
    if (auto created = engine::SdlTextMeasurer::Create()) {
      fonts_ = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
  }

  bool ok() const { return target_.ok(); }
  // Draws every canvas and saves the picture as `file`.
  void Save(const std::string& file) {
    engine::SdlDraw draw(target_.renderer(), fonts_);
    engine::SdlCanvasRenderer renderer(draw);
    renderer.Draw();
    const auto saved = SaveScreenshot(target_.renderer(), file);
    EXPECT_TRUE(saved.ok()) << saved.error();
  }
  SDL_Color Pixel(engine::GameObject* object, float dx, float dy) {
    EXPECT_TRUE(object);
    if (!object) return {};
    const auto corners = engine::RectTransform::Of(*object).WorldCorners();
    auto c = target_.ReadPixel(static_cast<int>(corners[0].x + dx), kHeight - 1 - static_cast<int>(corners[0].y + dy));
    EXPECT_TRUE(c);
    return c.value_or(SDL_Color{});
  }
  // Within 12 of `want` (times `dim`) in each channel.
  static bool Near(SDL_Color c, engine::Color want, float dim = 1) {
    const auto channel = [dim](float v) { return static_cast<int>(v * dim * 255 + 0.5f); };
    return engine::testing::SoftwareRenderTarget::Near(c, channel(want.r), channel(want.g), channel(want.b), 12);
  }

 private:
  engine::testing::SoftwareRenderTarget target_{kWidth, kHeight};
  std::shared_ptr<engine::SdlFontSet> fonts_;
};

}  // namespace qylvane::testing
