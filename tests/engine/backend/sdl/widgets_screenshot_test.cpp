// The shared widgets drawn headless into a 540 x 960 software target (half the reference screen) and
// kept as screenshots: a masked list scrolled part-way (build/<preset>/screenshots/widgets_test.png)
// and a particle field (particles_test.png). Pixels are checked where the drawing must hold: the mask
// cuts the rows at its inset edges, the slider's fill stops at its value, the toggle shows its mark.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/sdl_canvas_renderer.h"
#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/backend/sdl/world_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measurer_service.h"
#include "engine/ui/toggle.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui/ui_fixture.h"
#include "tests/support/screenshot.h"

namespace engine {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class WidgetsScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target.ok()) << target.error();
    if (auto created = SdlTextMeasurer::Create()) {
      fonts = (*created)->fonts();
      Runtime::Current().Get<TextMeasurerService>().Set(std::shared_ptr<TextMeasurer>(std::move(created).value()));
    }
  }
  // The pixel at screen (x, y) of the reference (1080 x 1920, origin at the bottom left).
  SDL_Color At(int x, int y) {
    std::optional<SDL_Color> c = target.ReadPixel(x / 2, kHeight - 1 - y / 2);
    EXPECT_TRUE(c) << SDL_GetError();
    return c.value_or(SDL_Color{});
  }
  static bool Near(SDL_Color c, int r, int g, int b) { return testing::SoftwareRenderTarget::Near(c, r, g, b, 12); }
  Text& Label(GameObject& parent, const char* text, Rect at, int size) {
    Text& t = ui.Place(parent, "label", at).gameObject().AddComponent<Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetAlignment(TextAnchor::MiddleLeft);
    t.SetRaycastTarget(false);
    return t;
  }

  testing::SoftwareRenderTarget target{kWidth, kHeight, testing::SoftwareRenderTarget::Mode::Surface};
  uitest::UiWorld ui;
  std::shared_ptr<SdlFontSet> fonts;
};

TEST_F(WidgetsScreenshot, AMaskedListScrolledPartWayASliderAToggleAndAGrid) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  canvas.gameObject().AddComponent<CanvasScaler>();
  GameObject& root = canvas.gameObject();
  ui.PlaceImage(root, "backdrop", {0, 0, 1080, 1920}, {0.07f, 0.08f, 0.12f, 1});

  // The list: a viewport 800 x 900 at (140, 700), its mask brought in by 40 at the bottom and 60 at
  // the top; a column of 12 rows 140 high with 20 between them, scrolled a third of the way.
  Image& viewport = ui.PlaceImage(root, "viewport", {140, 700, 800, 900}, {0.15f, 0.16f, 0.22f, 1});
  viewport.gameObject().AddComponent<RectMask2D>().SetInsets({0, 40, 0, 60});
  RectTransform& content = RectTransform::Of(ui.world.Create("content", &viewport.gameObject()));
  content.SetAnchors({0, 1}, {1, 1});
  content.SetPivot({0.5f, 1});
  content.SetSizeDelta({0, 0});
  auto& column = content.gameObject().AddComponent<VerticalLayoutGroup>();
  column.SetPadding({20, 20, 20, 20});
  column.SetSpacing(20);
  column.SetChildControlWidth(true);
  column.SetChildControlHeight(true);
  column.SetChildForceExpandWidth(true);
  content.gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 12; ++i) {
    Image& row = ui.PlaceImage(content.gameObject(), "row", {0, 0, 10, 10},
                               i % 2 ? Color{0.30f, 0.45f, 0.85f, 1} : Color{0.85f, 0.55f, 0.25f, 1});
    row.gameObject().AddComponent<LayoutElement>().SetPreferredHeight(140);
    Text& label = Label(row.gameObject(), ("Row " + std::to_string(i + 1)).c_str(), {0, 0, 10, 10}, 56);
    auto& rect = RectTransform::Of(label.gameObject());
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({-60, 0});
  }
  ScrollRect& scroll = viewport.gameObject().AddComponent<ScrollRect>();
  scroll.content = content;
  scroll.horizontal = false;

  // A slider at 0.6 and a toggle that is on, under the list.
  Image& track = ui.PlaceImage(root, "track", {140, 480, 600, 40}, {0.25f, 0.25f, 0.3f, 1});
  Image& fill = ui.PlaceImage(track.gameObject(), "fill", {0, 0, 0, 0}, {0.3f, 0.8f, 0.95f, 1});
  RectTransform::Of(fill.gameObject()).SetSizeDelta({0, 0});
  RectTransform::Of(fill.gameObject()).SetAnchors({0, 0}, {0, 1});
  Image& handle = ui.PlaceImage(track.gameObject(), "handle", {0, 0, 0, 0}, {1, 1, 1, 1});
  RectTransform::Of(handle.gameObject()).SetPivot({0.5f, 0.5f});
  RectTransform::Of(handle.gameObject()).SetSizeDelta({60, 80});
  Slider& slider = track.gameObject().AddComponent<Slider>();
  slider.fillRect = RectTransform::Of(fill.gameObject());
  slider.handleRect = RectTransform::Of(handle.gameObject());
  slider.SetValue(0.6f);
  Image& box = ui.PlaceImage(root, "toggle", {820, 460, 80, 80}, {0.25f, 0.25f, 0.3f, 1});
  Image& mark = ui.PlaceImage(box.gameObject(), "mark", {15, 15, 50, 50}, {0.3f, 0.9f, 0.4f, 1});
  Toggle& toggle = box.gameObject().AddComponent<Toggle>();
  toggle.graphic = &mark;
  toggle.SetIsOn(true);

  // A grid of eight cells, four a row, at the bottom.
  RectTransform& gridArea = ui.Place(root, "grid", {140, 120, 800, 300});
  auto& grid = gridArea.gameObject().AddComponent<GridLayoutGroup>();
  grid.SetCellSize({185, 130});
  grid.SetSpacing({20, 20});
  for (int i = 0; i < 8; ++i)
    ui.PlaceImage(gridArea.gameObject(), "cell", {0, 0, 10, 10}, Color{0.2f + 0.09f * i, 0.35f, 0.5f, 1});

  ui.Step();
  ui.Step();
  scroll.SetVerticalNormalizedPosition(2.0f / 3.0f);
  ui.Step();
  SdlDraw draw(target.renderer(), fonts);
  SdlCanvasRenderer(draw).Draw();
  const auto saved = qylvane::testing::SaveScreenshot(target.renderer(), "widgets_test.png");
  EXPECT_TRUE(saved.ok()) << saved.error();

  // Rows show only between the mask's inset edges, 740 to 1540 high; the viewport's own image is cut
  // with them, so the page shows beyond.
  const SDL_Color page{18, 20, 31, 255};
  int rowsInside = 0;
  for (int y = 744; y < 1536; y += 8) {
    const SDL_Color c = At(170, y);
    if (Near(c, 217, 140, 64) || Near(c, 77, 115, 217)) ++rowsInside;
  }
  EXPECT_GT(rowsInside, 50) << "the rows fill the mask's opening";
  for (int y : {704, 716, 728, 1548, 1570, 1592}) {
    EXPECT_TRUE(Near(At(170, y), page.r, page.g, page.b)) << "no row past the inset edge at " << y;
  }
  // The slider's fill runs to 0.6 of its track, where the handle stands; the toggle shows its mark.
  EXPECT_TRUE(Near(At(140 + 300, 500), 77, 204, 242));
  EXPECT_TRUE(Near(At(140 + 360, 500), 255, 255, 255));
  EXPECT_TRUE(Near(At(140 + 420, 500), 64, 64, 77));
  EXPECT_TRUE(Near(At(860, 500), 77, 230, 102));
  // The grid's first cell at the top-left of its area, the fifth below it.
  EXPECT_TRUE(Near(At(150, 410), 51, 89, 128));
  EXPECT_TRUE(Near(At(150, 260), 148, 89, 128));
}

TEST_F(WidgetsScreenshot, AParticleFieldDrawnByTheWorldPass) {
  GameObject& cameraObject = ui.world.Create("camera");
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.SetBackgroundColor({0.04f, 0.05f, 0.1f, 1});
  // Each particle shows a soft round dot.
  auto dot = std::make_shared<Sprite>();
  dot->width = dot->height = 16;
  dot->smooth = true;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const float d = std::hypot(x - 7.5f, y - 7.5f) / 8.0f;
      const auto alpha = static_cast<uint8_t>(255.0f * Clamp01(1.0f - d * d));
      dot->pixels.insert(dot->pixels.end(), {255, 255, 255, alpha});
    }
  ParticleSystem& field = ui.world.Create("field").AddComponent<ParticleSystem>();
  field.SetSprite(dot);
  field.autoRandomSeed = false;
  field.randomSeed = 8108;
  field.main.startLifetime = {3, 5};
  field.main.startSpeed = {0.2f, 0.8f};
  field.main.startSize = {0.08f, 0.25f};
  field.main.startColor = {0.6f, 0.8f, 1, 1};
  field.main.maxParticles = 600;
  field.emission.rateOverTime = 150;
  field.shape.shapeType = ParticleShapeModule::Type::Sphere;
  field.shape.radius = 2.5f;
  field.colorBySpeed.enabled = true;
  field.colorBySpeed.slow = {1, 1, 1, 1};
  field.colorBySpeed.fast = {1, 0.5f, 0.3f, 1};
  field.colorBySpeed.range = {0, 1.2f};
  field.noise.enabled = true;
  field.noise.strength = 0.4f;
  ui.world.StepFor(4.0);
  ASSERT_GT(field.particleCount(), 400);
  WorldRenderer world(target.renderer());
  world.Draw();
  const auto saved = qylvane::testing::SaveScreenshot(target.renderer(), "particles_test.png");
  EXPECT_TRUE(saved.ok()) << saved.error();
  // Lit pixels cluster round the centre and stay off the far corners.
  int lit = 0;
  int corners = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) {
      const SDL_Color c = *target.ReadPixel(x, y);
      if (c.r + c.g + c.b < 200) continue;
      ++lit;
      if ((x < 60 || x > kWidth - 60) && (y < 60 || y > kHeight - 60)) ++corners;
    }
  EXPECT_GT(lit, 500);
  EXPECT_EQ(corners, 0);
}

}  // namespace
}  // namespace engine
