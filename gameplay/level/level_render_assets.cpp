/*
 * Paints each sprite from a small formula instead of loading an image. Paint walks the pixel
 * centres, asks the given function for a colour and stores it as RGBA bytes; most formulas turn a
 * distance into alpha, which softens the edges. The constructor does all the painting, and Current
 * fetches the instance from the current runtime.
 */
#include "gameplay/level/level_render_assets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/renderer.h"

namespace qylvane {

namespace {

struct Rgba {
  float r, g, b, a;
};

// Pixel centres are sampled at (x + 0.5, y + 0.5); y grows downwards, as sprite rows are stored.
std::shared_ptr<const engine::Sprite> Paint(std::string name, int width, int height,
                                            const std::function<Rgba(float x, float y)>& paint,
                                            float pixelsPerUnit = 100.0f) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = std::move(name);
  sprite->pixelsPerUnit = pixelsPerUnit;
  sprite->width = width;
  sprite->height = height;
  sprite->pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba c = paint(x + 0.5f, y + 0.5f);
      auto* px = &sprite->pixels[(static_cast<size_t>(y) * width + x) * 4];
      // The clamp keeps the value within a byte, and adding 0.5 makes the truncating cast round to
      // nearest: 0.75 gives 191.75, stored as 191.
      px[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f + 0.5f);
      px[3] = static_cast<std::uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
  }
  return sprite;
}

// Coverage of a rounded rectangle filling the sprite, with a one-pixel soft edge.
float RoundedCoverage(float x, float y, float width, float height, float radius) {
  // Distance past the straight part of each side, zero within it. For a 96 by 16 bar of radius 7,
  // the corner pixel (0.5, 0.5) gets 6.5 both ways, 9.19 in all, so coverage 0; (0.5, 8.5) gets
  // 6.5 and 0, so coverage 1.
  const float dx = std::max(std::abs(x - width / 2) - (width / 2 - radius), 0.0f);
  const float dy = std::max(std::abs(y - height / 2) - (height / 2 - radius), 0.0f);
  return std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

std::shared_ptr<engine::Material> NoteMaterial(std::string name) {
  auto material = std::make_shared<engine::Material>();
  material->name = std::move(name);
  material->shader = "Sprites/Default";
  material->properties.SetColor(engine::Renderer::kColorProperty, {0.0f, 192 / 255.0f, 1.0f, 1.0f});
  return material;
}

}  // namespace

LevelRenderAssets& LevelRenderAssets::Current() { return engine::Runtime::Current().Get<LevelRenderAssets>(); }

LevelRenderAssets::LevelRenderAssets() {
  tap = Paint("Level.Tap", 96, 16, [](float x, float y) { return Rgba{1, 1, 1, RoundedCoverage(x, y, 96, 16, 7)}; });
  drag = Paint("Level.Drag", 96, 12, [](float x, float y) {
    // A shallow chevron: the bar's centre line dips towards the middle.
    const float bend = std::abs(x - 48) / 48 * 4;
    // The centre line lies at y = 4 in the middle and nears y = 8 at the ends. Alpha is full
    // within 3 pixels of it and gone at 4.
    const float inside = std::clamp(3.5f - std::abs(y - 4 - bend) + 0.5f, 0.0f, 1.0f);
    return Rgba{1.0f, 0.86f, 0.45f, inside * RoundedCoverage(x, y, 96, 12, 5)};
  });
  holdHead = Paint("Level.HoldHead", 96, 16, [](float x, float y) {
    const float core = std::abs(y - 8) < 3 ? 1.0f : 0.75f;
    return Rgba{core, core, 1, RoundedCoverage(x, y, 96, 16, 7)};
  });
  holdBody = Paint("Level.HoldBody", 64, 100, [](float x, float) {
    // Fades over 3 pixels at the left and right only. Alpha ignores y, so stretching the body
    // lengthwise distorts nothing.
    const float edge = std::clamp(std::min(x, 64 - x) / 3, 0.0f, 1.0f);
    return Rgba{1, 1, 1, 0.55f * edge};
  });
  ring = Paint("Level.Ring", 40, 40, [](float x, float y) {
    const float r = std::sqrt((x - 20) * (x - 20) + (y - 20) * (y - 20));
    return Rgba{1, 1, 1, std::clamp(2.5f - std::abs(r - 16) + 0.5f, 0.0f, 1.0f)};
  });
  solid = Paint(
      "Level.Solid", 16, 16,
      [](float, float) {
        return Rgba{1, 1, 1, 1};
      },
      16.0f);
  hitRing = Paint(
      "Level.HitRing", 128, 128,
      [](float x, float y) {
        // Thickness 7 of 128, brightest on its outer edge, fading inwards.
        const float r = std::sqrt((x - 64) * (x - 64) + (y - 64) * (y - 64));
        const float band = std::clamp(1.0f - std::abs(r - 58) / 5.0f, 0.0f, 1.0f);
        // The glow climbs from 0 at radius 34 to 0.25 at 58, and the larger value wins: at radius
        // 54 the band gives 0.2 and the glow 0.208.
        const float glow = r < 58 ? std::clamp((r - 34) / 24, 0.0f, 1.0f) * 0.25f : 0.0f;
        return Rgba{1, 1, 1, std::max(band, glow)};
      },
      128.0f);
  spark = Paint("Level.Spark", 16, 16, [](float x, float y) {
    const float r = std::sqrt((x - 8) * (x - 8) + (y - 8) * (y - 8));
    return Rgba{1, 1, 1, std::clamp(1.0f - r / 7.5f, 0.0f, 1.0f)};
  });
  // Separate objects with the same starting colour, so that recolouring one leaves the others
  // alone.
  noteOutsideMaterial = NoteMaterial("Level.NoteOutside");
  noteInsideMaterial = NoteMaterial("Level.NoteInside");
  hitFxMaterial = NoteMaterial("Level.HitFx");
}

}  // namespace qylvane
