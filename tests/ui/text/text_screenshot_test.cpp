// Text effects drawn by the SDL canvas renderer into a software target at the 1080 x 1920 reference
// size, saved under build/<preset>/screenshots/: outlined glyphs, gradient bars, a typeset paragraph
// and a marquee caught mid-scroll between its soft edges.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/app/game_clock.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measurer_service.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/screenshot.h"
#include "ui/text/outline_plus.h"
#include "ui/text/simple_gradiate.h"
#include "ui/text/text_scroll_control.h"
#include "ui/text/text_spacing.h"

namespace qylvane {
namespace {

using engine::Color;
using engine::Rect;
using engine::testing::SoftwareRenderTarget;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

struct Shot {
  engine::uitest::UiWorld ui;
  std::shared_ptr<engine::SdlFontSet> fonts;
  engine::Canvas* canvas = nullptr;
  SoftwareRenderTarget target{kWidth, kHeight, SoftwareRenderTarget::Mode::Surface};

  Shot() {
    auto measurer = engine::SdlTextMeasurer::Create();
    EXPECT_TRUE(measurer.ok()) << measurer.error();
    if (measurer.ok()) {
      fonts = (*measurer)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(measurer).value()));
    }
    canvas = &ui.MakeCanvas("canvas");
    ui.PlaceImage(canvas->gameObject(), "background", Rect{0, 0, kWidth, kHeight}, Color{0.16f, 0.17f, 0.22f, 1});
  }
  engine::Text& PlaceText(const char* content, Rect at, int size, engine::GameObject* parent = nullptr) {
    auto& text =
        ui.Place(parent ? *parent : canvas->gameObject(), "text", at).gameObject().AddComponent<engine::Text>();
    text.SetFontSize(size);
    text.SetText(content);
    return text;
  }
  // Draws the canvases and saves them; the pixel reader reads the drawn target (row 0 at the top).
  void Draw(const char* file) {
    ASSERT_TRUE(target.ok()) << target.error();
    ASSERT_TRUE(fonts) << "no fonts";
    testing::DrawCanvases(target.renderer(), fonts);
    const auto saved = testing::SaveScreenshot(target.renderer(), file);
    EXPECT_TRUE(saved.ok()) << saved.error();
  }
  SDL_Color Pixel(int x, int y) const { return target.ReadPixel(x, y).value_or(SDL_Color{}); }
  // Pixels in a screen box (rows from the top) that pass a test.
  template <typename F>
  int Count(int left, int top, int right, int bottom, F test) const {
    int n = 0;
    for (int y = top; y < bottom; y += 2)
      for (int x = left; x < right; x += 2)
        if (test(Pixel(x, y))) ++n;
    return n;
  }
};

bool Whiteish(SDL_Color c) { return c.r > 220 && c.g > 220 && c.b > 220; }
bool Orangeish(SDL_Color c) { return c.r > 200 && c.g > 90 && c.g < 180 && c.b < 80; }

TEST(TextScreenshot, OutlinedTextShowsItsOutlineColourAroundWhiteGlyphs) {
  Shot s;
  // Placed by the bottom-left corner; rows from the top: 1920 - 1500 - 200 = 220 to 420.
  engine::Text& outlined = s.PlaceText("Outline \xe6\x8f\x8f\xe8\xbe\xb9", Rect{80, 1500, 920, 200}, 120);
  auto& outline = outlined.gameObject().AddComponent<OutlinePlus>();
  outline.Width = 6;
  outline.Color = Color{1.0f, 0.55f, 0.0f, 1};
  engine::Text& plain = s.PlaceText("Plain text", Rect{80, 1200, 920, 200}, 120);
  (void)plain;
  s.ui.Step();
  s.Draw("text_outline_test.png");
  const int white = s.Count(80, 220, 1000, 420, Whiteish);
  const int orange = s.Count(80, 220, 1000, 420, Orangeish);
  EXPECT_GT(white, 1500) << "no glyphs";
  EXPECT_GT(orange, 1000) << "no outline";
  EXPECT_EQ(s.Count(80, 520, 1000, 720, Orangeish), 0) << "the plain text has an outline";
  EXPECT_GT(s.Count(80, 520, 1000, 720, Whiteish), 1500) << "no plain text";
}

TEST(TextScreenshot, GradientBarsBlendFromStartToEnd) {
  Shot s;
  const Color red{0.9f, 0.1f, 0.1f, 1};
  const Color blue{0.1f, 0.2f, 0.9f, 1};
  struct Bar {
    Rect at;
    bool horizontal;
    float startOffset, endOffset;
  };
  const Bar bars[] = {
      {{90, 1500, 900, 200}, true, 0, 0},  // rows 220..420
      {{90, 1200, 900, 200}, true, 1, 0},  // rows 520..720: the left half flat red
      {{90, 400, 300, 700}, false, 0, 0},  // rows 820..1520: red at the bottom
  };
  for (const Bar& b : bars) {
    engine::Image& image = s.ui.PlaceImage(s.canvas->gameObject(), "bar", b.at);
    auto& gradient = image.gameObject().AddComponent<SimpleGradiate>();
    gradient.isHorizontal = b.horizontal;
    gradient.startOffset = b.startOffset;
    gradient.endOffset = b.endOffset;
    gradient.startColor = red;
    gradient.endColor = blue;
  }
  s.PlaceText("Gradients", Rect{500, 700, 500, 120}, 80);
  s.ui.Step();
  s.Draw("text_gradient_test.png");
  const SDL_Color left = s.Pixel(95, 320);
  const SDL_Color middle = s.Pixel(540, 320);
  const SDL_Color right = s.Pixel(985, 320);
  EXPECT_TRUE(SoftwareRenderTarget::Near(left, 230, 25, 25, 12));
  EXPECT_TRUE(SoftwareRenderTarget::Near(right, 25, 51, 230, 12));
  EXPECT_TRUE(SoftwareRenderTarget::Near(middle, 127, 38, 127, 16)) << int(middle.r) << "," << int(middle.b);
  // The stretched start: a quarter of the way along is still the start colour.
  EXPECT_TRUE(SoftwareRenderTarget::Near(s.Pixel(300, 620), 230, 25, 25, 16));
  // Vertical: red at the bottom, blue at the top.
  EXPECT_TRUE(SoftwareRenderTarget::Near(s.Pixel(240, 1515), 230, 25, 25, 16));
  EXPECT_TRUE(SoftwareRenderTarget::Near(s.Pixel(240, 825), 25, 51, 230, 16));
}

TEST(TextScreenshot, TypesetParagraphFillsJustifiedLines) {
  Shot s;
  // Box from x 90 to 990, rows from 220 down.
  engine::Text& text = s.PlaceText(
      "Typesetting mixes Latin and \xe4\xb8\xad\xe6\x96\x87\xe6\x8e\x92\xe7\x89\x88\xe3\x80\x82 Every wrapped line "
      "is justified to the full width of its box, \xe6\xa0\x87\xe7\x82\xb9\xe3\x80\x82\xe4\xb8\x8d\xe4\xbc\x9a"
      "\xe7\xa6\xbb\xe5\xbc\x80\xe5\xae\x83\xe7\x9a\x84\xe5\xad\x97\xe3\x80\x82",
      Rect{90, 900, 900, 800}, 56);
  text.SetWrap(false);
  text.gameObject().AddComponent<TextSpacing>().lineSpacing = 1.3f;
  engine::Text& slanted = s.PlaceText("Slanted lines move right, line by line", Rect{90, 200, 700, 500}, 56);
  slanted.SetWrap(false);
  auto& slant = slanted.gameObject().AddComponent<TextSpacing>();
  slant.angle = 12;
  slant.characterSpacing = 0.05f;
  s.ui.Step();
  s.Draw("text_typeset_test.png");
  // Several lines, each reaching close to both edges (justified), none past the box.
  int fullLines = 0;
  for (int top = 220; top < 1000; top += 20) {
    const auto lit = [&](int left, int right) { return s.Count(left, top, right, top + 20, Whiteish) > 0; };
    if (lit(90, 140) && lit(930, 992)) ++fullLines;
  }
  EXPECT_GE(fullLines, 3) << "no justified lines";
  EXPECT_EQ(s.Count(1000, 220, 1080, 1000, Whiteish), 0) << "text past the box";
  EXPECT_GT(s.Count(90, 1220, 1000, 1720, Whiteish), 500) << "no slanted text";
}

TEST(TextScreenshot, MarqueeScrollsInsideItsSoftMask) {
  Shot s;
  GameClock::Current().SetDeltaTime(1.0f / 60);
  // The box: x 140..940, rows 820..920 from the top.
  s.ui.PlaceImage(s.canvas->gameObject(), "frame", Rect{130, 990, 820, 120}, Color{0.3f, 0.32f, 0.4f, 1});
  engine::RectTransform& box = s.ui.Place(s.canvas->gameObject(), "box", Rect{140, 1000, 800, 100});
  auto& mask = box.gameObject().AddComponent<engine::RectMask2D>();
  engine::Text& text = s.PlaceText("", Rect{0, 0, 2400, 100}, 64, &box.gameObject());
  engine::Text& copy = s.PlaceText("", Rect{0, 0, 2400, 100}, 64, &box.gameObject());
  copy.rectTransform()->SetAnchors({0, 1}, {0, 1});
  copy.rectTransform()->SetPivot({0, 1});
  for (engine::Text* t : {&text, &copy}) t->SetWrap(false);
  auto& scroll = box.gameObject().AddComponent<TextScrollControl>();
  scroll.gradiateSize = 40;
  scroll.gapSize = 120;
  scroll.scrollDelay = 0.5f;
  scroll.scrollSpeed = 240;
  scroll.scrollPauseTime = 1.0f;
  scroll.rectTransform = &box;
  scroll.rectMask = &mask;
  scroll.text = &text;
  scroll.text2 = &copy;
  s.ui.Step();
  scroll.SetText("Now playing: a title far too long for its box, scrolling on and on");
  s.ui.world.StepFrames(150, 1.0 / 60);  // half a second waiting, two seconds scrolling
  s.Draw("text_marquee_test.png");
  EXPECT_GT(s.Count(200, 820, 880, 920, Whiteish), 300) << "no text in the box";
  EXPECT_EQ(s.Count(0, 800, 128, 940, Whiteish), 0) << "text left of the mask";
  EXPECT_EQ(s.Count(952, 800, 1080, 940, Whiteish), 0) << "text right of the mask";
  // The soft edges: the outer 20 pixels of each side are dimmer than the middle at full white.
  const auto bright = [](SDL_Color c) { return c.r > 240; };
  EXPECT_EQ(s.Count(140, 820, 156, 920, bright), 0) << "the left edge is not soft";
  EXPECT_EQ(s.Count(924, 820, 940, 920, bright), 0) << "the right edge is not soft";
}

}  // namespace
}  // namespace qylvane
