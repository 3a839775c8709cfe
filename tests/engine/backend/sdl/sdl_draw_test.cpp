#include "engine/backend/sdl/sdl_draw.h"
#include "engine/backend/sdl/sdl_image_decoder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/fixed_text_measurer.h"

namespace engine {
namespace {

constexpr int kSize = 64;

// A software renderer drawing into a 64x64 target texture, with a camera of half height 32 at the
// origin: one world unit is one pixel and world (0, 0) is the centre.
class SdlDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(target_.ok()) << target_.error();
    renderer_ = target_.renderer();
    draw_ = std::make_unique<SdlDraw>(renderer_);
    camera_ = draw_->FitToTarget(CameraProjection(32.0f, {0.0f, 0.0f}, 1, 1));
  }
  void TearDown() override { draw_.reset(); }

  // The pixel in SDL's row order (row 0 at the top).
  SDL_Color Pixel(int x, int y) {
    std::optional<SDL_Color> c = target_.ReadPixel(x, y);
    EXPECT_TRUE(c) << SDL_GetError();
    return c.value_or(SDL_Color{});
  }
  static bool Near(SDL_Color c, int r, int g, int b) { return testing::SoftwareRenderTarget::Near(c, r, g, b); }

  testing::SoftwareRenderTarget target_{kSize, kSize};
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlDraw> draw_;
  CameraProjection camera_;
};

TEST_F(SdlDrawTest, AQuadLandsWhereTheCameraPutsItsWorldRect) {
  EXPECT_EQ(camera_.screenWidth(), kSize);
  // World (-32, -32) to (-16, -16) is the bottom-left 16x16 pixels: SDL rows 48 to 63.
  draw_->DrawQuad(camera_, Rect{-32, -32, 16, 16}, nullptr, {1, 0, 0, 1});
  EXPECT_TRUE(Near(Pixel(8, 56), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(8, 40), 0, 0, 0));
  EXPECT_TRUE(Near(Pixel(24, 56), 0, 0, 0));
}

TEST_F(SdlDrawTest, ALineStripIsDrawnWithItsWidthAndPerVertexColours) {
  const std::vector<Vector2> points{{-24, 20}, {24, 20}};
  const std::vector<Color> colors{{1, 0, 0, 1}, {0, 0, 1, 1}};
  draw_->DrawLineStrip(camera_, points, colors, 4.0f);
  // World y 20 is screen y 52, SDL row 12; the line covers rows 10 to 13.
  const SDL_Color left = Pixel(10, 12);
  const SDL_Color right = Pixel(54, 12);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 60);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 60);
  EXPECT_TRUE(Near(Pixel(32, 20), 0, 0, 0));
  EXPECT_TRUE(Near(Pixel(32, 4), 0, 0, 0));
}

TEST_F(SdlDrawTest, ASpriteShowsTopRowFirstTintedAndItsTextureIsCached) {
  auto sprite = std::make_shared<Sprite>();
  sprite->name = "quadrants";
  sprite->width = 2;
  sprite->height = 2;
  // Top row red, green; bottom row blue, white.
  sprite->pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  draw_->DrawQuad(camera_, Rect{0, 0, 32, 32}, sprite, Color::White());  // the top-right quadrant
  EXPECT_TRUE(Near(Pixel(40, 8), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(56, 8), 0, 255, 0));
  EXPECT_TRUE(Near(Pixel(40, 24), 0, 0, 255));
  EXPECT_TRUE(Near(Pixel(56, 24), 255, 255, 255));

  // Only the right column of the image (uv x 0.5..1), tinted half grey, in the bottom-left quadrant.
  draw_->DrawQuad(camera_, Rect{-32, -32, 32, 32}, sprite, {0.5f, 0.5f, 0.5f, 1}, Rect{0.5f, 0, 0.5f, 1});
  EXPECT_TRUE(Near(Pixel(16, 40), 0, 128, 0));
  EXPECT_TRUE(Near(Pixel(16, 56), 128, 128, 128));

  // Mirrored left to right by its corners (as a negative x scale gives), in the top-left quadrant.
  draw_->DrawQuad(camera_, {{{-1, 0}, {-33, 0}, {-33, 32}, {-1, 32}}}, sprite, Color::White());
  EXPECT_TRUE(Near(Pixel(8, 8), 0, 255, 0));
  EXPECT_TRUE(Near(Pixel(24, 8), 255, 0, 0));
  EXPECT_TRUE(Near(Pixel(8, 24), 255, 255, 255));

  SDL_Texture* first = draw_->Texture(sprite);
  EXPECT_EQ(draw_->Texture(sprite), first);
  EXPECT_EQ(draw_->cachedTextureCount(), 1u);
  sprite.reset();
  draw_->ReleaseUnusedTextures();
  EXPECT_EQ(draw_->cachedTextureCount(), 0u);
}

TEST_F(SdlDrawTest, ASpriteWhosePixelsChangeIsUploadedAgainWhenItsVersionMoves) {
  auto sprite = std::make_shared<Sprite>();
  sprite->width = 1;
  sprite->height = 1;
  sprite->pixels = {255, 0, 0, 255};
  draw_->DrawQuad(camera_, Rect{-32, -32, 64, 64}, sprite, Color::White());
  EXPECT_TRUE(Near(Pixel(32, 32), 255, 0, 0));

  // The same size (a video's next frame) and a new size (a clip of another size) both show.
  sprite->pixels = {0, 0, 255, 255};
  ++sprite->version;
  draw_->DrawQuad(camera_, Rect{-32, -32, 64, 64}, sprite, Color::White());
  EXPECT_TRUE(Near(Pixel(32, 32), 0, 0, 255));
  sprite->width = 2;
  sprite->pixels = {0, 255, 0, 255, 255, 255, 255, 255};
  ++sprite->version;
  draw_->DrawQuad(camera_, Rect{-32, -32, 64, 64}, sprite, Color::White());
  EXPECT_TRUE(Near(Pixel(16, 32), 0, 255, 0));
  EXPECT_TRUE(Near(Pixel(48, 32), 255, 255, 255));
  EXPECT_EQ(draw_->cachedTextureCount(), 1u);
}

TEST_F(SdlDrawTest, AQuadFarLargerThanTheTargetShowsThePartOfItsImageThatFallsOnIt) {
  // 64 texels, the left half red and the right half blue, in quads far larger than the target: upright
  // with each texel over a hundred pixels wide (the halves meeting at world x 10, pixel column 42), and
  // turned by an eighth, ten times the target (the left half below the line y = -x, which a texel's
  // width from the cut corners keeps away from the probes); and a plain sprite of one colour.
  auto halves = std::make_shared<Sprite>();
  halves->width = 64;
  halves->height = 1;
  for (int x = 0; x < 64; ++x) {
    const bool left = x < 32;
    halves->pixels.insert(halves->pixels.end(), {static_cast<std::uint8_t>(left ? 255 : 0), 0,
                                                 static_cast<std::uint8_t>(left ? 0 : 255), 255});
  }
  auto plain = std::make_shared<Sprite>();
  plain->width = 16;
  plain->height = 16;
  plain->pixels.assign(16 * 16 * 4, 255);
  constexpr float kHalf = 4000.0f;
  const float kDiagonal = 320.0f * std::sqrt(2.0f);
  struct Probe {
    int x, y, r, g, b;
  };
  struct Case {
    const char* name;
    std::array<Vector2, 4> corners;
    std::shared_ptr<Sprite> sprite;
    Color tint;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"upright",
       {{{10 - kHalf, -kHalf}, {10 + kHalf, -kHalf}, {10 + kHalf, kHalf}, {10 - kHalf, kHalf}}},
       halves,
       Color::White(),
       {{0, 32, 255, 0, 0}, {40, 32, 255, 0, 0}, {44, 32, 0, 0, 255}, {63, 0, 0, 0, 255}}},
      {"turned",
       {{{0, -kDiagonal}, {kDiagonal, 0}, {0, kDiagonal}, {-kDiagonal, 0}}},
       halves,
       Color::White(),
       {{8, 56, 255, 0, 0}, {20, 40, 255, 0, 0}, {44, 24, 0, 0, 255}, {56, 8, 0, 0, 255}}},
      {"plain",
       {{{-kHalf, -kHalf}, {kHalf, -kHalf}, {kHalf, kHalf}, {-kHalf, kHalf}}},
       plain,
       {0, 1, 0, 1},
       {{0, 0, 0, 255, 0}, {32, 32, 0, 255, 0}, {63, 63, 0, 255, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    draw_->DrawQuad(camera_, c.corners, c.sprite, c.tint);
    for (const Probe& p : c.probes) {
      const SDL_Color got = Pixel(p.x, p.y);
      EXPECT_TRUE(Near(got, p.r, p.g, p.b))
          << "pixel " << p.x << "," << p.y << " is " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
  }
}

TEST_F(SdlDrawTest, ASpriteWhosePixelsDoNotMatchItsSizeIsNotDrawn) {
  auto sprite = std::make_shared<Sprite>();
  sprite->width = 4;
  sprite->height = 4;
  sprite->pixels.assign(8, 255);
  EXPECT_EQ(draw_->Texture(sprite), nullptr);
  draw_->DrawQuad(camera_, Rect{-32, -32, 64, 64}, sprite, Color::White());
  EXPECT_TRUE(Near(Pixel(32, 32), 0, 0, 0));
}

TEST_F(SdlDrawTest, TheTargetSavedAsPngDecodesToTheSamePixels) {
  draw_->DrawQuad(camera_, Rect{-32, -32, 32, 64}, nullptr, {0, 1, 0, 1});
  const std::filesystem::path path = std::filesystem::path(QV_BINARY_DIR) / "sdl_draw_test_shot.png";
  const auto saved = SdlDraw::SaveTargetPng(renderer_, path.string());
  ASSERT_TRUE(saved.ok()) << saved.error();
  std::ifstream file(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
  auto decoded = DecodePngWithSdl("shot", bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const Sprite& shot = *decoded;
  ASSERT_EQ(shot.width, kSize);
  ASSERT_EQ(shot.height, kSize);
  const auto at = [&](int x, int y) { return &shot.pixels[(static_cast<size_t>(y) * kSize + x) * 4]; };
  EXPECT_EQ(at(10, 10)[1], 255);
  EXPECT_EQ(at(10, 10)[0], 0);
  EXPECT_EQ(at(50, 10)[1], 0);
  std::filesystem::remove(path);
}

TEST_F(SdlDrawTest, TextIsDrawnInsideItsLayoutBox) {
  auto created = SdlTextMeasurer::Create();
  if (!created) GTEST_SKIP() << created.error();
  auto measurer = std::move(created).value();
  SdlDraw draw(renderer_, measurer->fonts());
  const std::vector<RichTextRun> runs = RichText::Parse("<color=yellow>HI</color>", 20.0f, Color::White());
  const TextLayout layout = measurer->Layout(runs);
  draw.DrawText(camera_, layout, runs, {-32, 32});  // the top-left corner of the target
  int lit = 0;
  int litOutside = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const SDL_Color c = Pixel(x, y);
      if (c.r < 100) continue;
      EXPECT_LT(c.b, 100);  // yellow, not white
      const bool inside = x < std::ceil(layout.width) && y < std::ceil(layout.height);
      (inside ? lit : litOutside)++;
    }
  }
  EXPECT_GT(lit, 10);
  EXPECT_EQ(litOutside, 0);
}

}  // namespace
}  // namespace engine
