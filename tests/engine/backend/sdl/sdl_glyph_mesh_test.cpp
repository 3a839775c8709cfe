// The canvas renderer's glyph-mesh path: a text with a mesh effect is drawn where the effect put its
// glyphs, a RectMask2D cuts what lies outside it and fades its soft edges, and a smooth sprite blends
// between its texels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

// Moves the whole vertex stream sideways by one amount, so a glyph keeps its shape and the test
// can tell where it must land.
class Shift : public MeshEffect {
 public:
  void ModifyMesh(std::vector<UIVertex>& stream) override {
    for (UIVertex& v : stream) v.position.x += step;
  }
  float step = 0;
};

// The constructor registers a measurer and makes the canvas, a test then adds its contents and
// steps ui, and Draw renders the result for Pixel and Brightest to read.
struct GlyphDrawing {
  uitest::UiWorld ui;
  testing::SoftwareRenderTarget target{kWidth, kHeight, testing::SoftwareRenderTarget::Mode::Surface};
  std::shared_ptr<SdlFontSet> fonts;
  Canvas* canvas = nullptr;

  GlyphDrawing() {
    auto created = SdlTextMeasurer::Create();
    EXPECT_TRUE(created.ok()) << created.error();
    if (created) {
      // The font set is taken out first, because the next statement moves the measurer out of
      // created. Measuring and drawing then share one set.
      fonts = (*created)->fonts();
      Runtime::Current().Get<TextMeasurerService>().Set(std::shared_ptr<TextMeasurer>(std::move(created).value()));
    }
    canvas = &ui.MakeCanvas("canvas");
  }
  // The rect counts from the parent's bottom left, while Pixel and Brightest count rows from the
  // top.
  Text& PlaceText(GameObject& parent, Rect at) {
    Text& text = ui.Place(parent, "text", at).gameObject().AddComponent<Text>();
    text.SetFontSize(100);
    text.SetWrap(false);
    text.SetText("HHHHHHHHHHHH");
    return text;
  }
  void Draw() {
    ASSERT_TRUE(target.ok()) << target.error();
    // Clearing to black is what lets a brightest red of 0 stand for "no text here".
    SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.renderer());
    SdlDraw draw(target.renderer(), fonts);
    SdlCanvasRenderer renderer(draw);
    renderer.Draw();
  }
  // A read that fails counts as a colour of all zeros.
  SDL_Color Pixel(int x, int row) const { return target.ReadPixel(x, row).value_or(SDL_Color{}); }
  // The brightest red channel in a column range of a row band (rows from the top).
  int Brightest(int left, int right, int top, int bottom) const {
    // Both ranges are half open, and an empty one gives 0.
    int best = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) best = std::max<int>(best, Pixel(x, y).r);
    return best;
  }
};

TEST(SdlGlyphMesh, ATextIsDrawnWhereItsEffectMovedTheGlyphs) {
  GlyphDrawing d;
  // Rows 1920 - 1700 - 150 = 70 to 220.
  Text& text = d.PlaceText(d.canvas->gameObject(), {0, 1700, 1080, 150});
  text.SetText("H");
  text.gameObject().AddComponent<Shift>().step = 600;
  d.ui.Step();
  d.Draw();
  // The two probes belong together: an unmoved glyph would light the first band, a lost one would
  // leave the second dark.
  EXPECT_EQ(d.Brightest(0, 500, 70, 220), 0) << "a glyph left where it was generated";
  EXPECT_GT(d.Brightest(600, 700, 70, 220), 200) << "no glyph where the effect moved it";
}

TEST(SdlGlyphMesh, AMaskCutsTheTextAndFadesItsSoftEdges) {
  GlyphDrawing d;
  // The mask spans x 200..800, rows 1920 - 1000 - 200 = 720 to 920.
  RectTransform& box = d.ui.Place(d.canvas->gameObject(), "mask", {200, 1000, 600, 200});
  box.gameObject().AddComponent<RectMask2D>().SetSoftness({100, 0});
  // Relative to the mask, x -200 is canvas x 0, so the text's box reaches past the mask on both
  // sides and there is something to cut.
  d.PlaceText(box.gameObject(), {-200, 0, 1080, 200});
  d.ui.Step();
  d.Draw();
  EXPECT_EQ(d.Brightest(0, 198, 700, 940), 0) << "text left of the mask";
  EXPECT_EQ(d.Brightest(802, 1080, 700, 940), 0) << "text right of the mask";
  EXPECT_GT(d.Brightest(300, 700, 720, 920), 240) << "the middle is not at full strength";
  // With a softness of 100 pixels a linear fade has reached about 15 / 100 of 255, or 38, at x
  // 215. Full strength comes at x 300, where the range above starts.
  EXPECT_LT(d.Brightest(200, 215, 720, 920), 60) << "the left edge is not soft";
  EXPECT_LT(d.Brightest(785, 800, 720, 920), 60) << "the right edge is not soft";
}

TEST(SdlGlyphMesh, ASmoothTwoTexelSpriteBlendsAcrossTheImage) {
  GlyphDrawing d;
  auto sprite = std::make_shared<Sprite>();
  sprite->width = 2;
  sprite->height = 1;
  sprite->pixels = {255, 0, 0, 255, 0, 0, 255, 255};
  sprite->smooth = true;
  // A texel is 0.5 wide in u, so the centres lie at 0.25 and 0.75 and the blend spans the whole
  // bar.
  sprite->uvRect = {0.25f, 0, 0.5f, 1};  // from the first texel's centre to the second's
  d.ui.PlaceImage(d.canvas->gameObject(), "bar", {0, 0, 1080, 100}).SetSprite(sprite);
  d.ui.Step();
  d.Draw();
  // The bar is 100 high at the bottom, rows 1820 to 1920, so row 1870 runs through its middle.
  // Half-way across, red and blue weigh the same: 128, 0, 128.
  const SDL_Color left = d.Pixel(2, 1870);
  const SDL_Color middle = d.Pixel(540, 1870);
  const SDL_Color right = d.Pixel(1077, 1870);
  EXPECT_TRUE(testing::SoftwareRenderTarget::Near(left, 255, 0, 0, 6));
  EXPECT_TRUE(testing::SoftwareRenderTarget::Near(middle, 128, 0, 128, 6));
  EXPECT_TRUE(testing::SoftwareRenderTarget::Near(right, 0, 0, 255, 6));
}

}  // namespace
}  // namespace engine
