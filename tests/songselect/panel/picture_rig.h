// What the song panel's screenshot tests draw with: a software target of the 1080 x 1920 reference
// screen, the system fonts as the text measurer, the canvas renderer, and the checks of a pixel inside a
// widget and the saving of the picture.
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

class PictureRig {
 public:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;

  // After the world is made: the measurer goes into its runtime.
  void Start() {
    ASSERT_TRUE(target.ok()) << target.error();
    if (auto created = engine::SdlTextMeasurer::Create()) {
      fonts = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
    draw = std::make_unique<engine::SdlDraw>(target.renderer(), fonts);
    canvases = std::make_unique<engine::SdlCanvasRenderer>(*draw);
  }
  // Before the world goes.
  void Stop() { canvases.reset(); }

  void Save(const std::string& file) {
    canvases->Draw();
    const auto saved = SaveScreenshot(target.renderer(), file);
    ASSERT_TRUE(saved.ok()) << saved.error();
  }
  // Whether the pixel `dx`, `dy` inside the object's lower left corner shows `want`.
  bool Shows(engine::GameObject& object, float dx, float dy, engine::Color want, int tolerance = 14) {
    const auto corners = engine::RectTransform::Of(object).WorldCorners();
    auto c = target.ReadPixel(static_cast<int>(corners[0].x + dx), kHeight - 1 - static_cast<int>(corners[0].y + dy));
    return c && engine::testing::SoftwareRenderTarget::Near(*c, static_cast<int>(want.r * 255 + 0.5f),
                                                            static_cast<int>(want.g * 255 + 0.5f),
                                                            static_cast<int>(want.b * 255 + 0.5f), tolerance);
  }

  engine::testing::SoftwareRenderTarget target{kWidth, kHeight};
  std::shared_ptr<engine::SdlFontSet> fonts;
  std::unique_ptr<engine::SdlDraw> draw;
  std::unique_ptr<engine::SdlCanvasRenderer> canvases;
};

}  // namespace qylvane::testing
