/*
 * Draws a white ring and a dot into square textures, with the shape held in the alpha channel
 * alone, and keeps one of each in the runtime for all images that use them.
 */
#include "songselect/discs/round_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/runtime.h"

namespace qylvane {

namespace {

constexpr float kRingBand = 0.12f;

struct Made {
  // The band is a share of the diameter but `inner` is a share of the radius, hence the doubling:
  // 1 - 0.24 = 0.76.
  std::shared_ptr<const engine::Sprite> ring = RoundSprite::Make("Ring", 1 - kRingBand * 2);
  std::shared_ptr<const engine::Sprite> dot = RoundSprite::Make("Dot", 0);
};

}  // namespace

std::shared_ptr<const engine::Sprite> RoundSprite::Make(const char* name, float inner) {
  constexpr int kSize = 256;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->width = kSize;
  sprite->height = kSize;
  sprite->smooth = true;
  sprite->pixels.resize(static_cast<size_t>(kSize) * kSize * 4);
  const float half = kSize / 2.0f;
  // The soft edge is 1.5 texels wide, in units of the radius.
  const float edge = 1.5f / half;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp((1 - r) / edge, 0.0f, 1.0f);
      // Skipped for a dot, where the inner edge would fade a small hole into the centre.
      if (inner > 0) a = std::min(a, std::clamp((r - inner) / edge, 0.0f, 1.0f));
      uint8_t* p = &sprite->pixels[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255 + 0.5f);
    }
  }
  return sprite;
}

const std::shared_ptr<const engine::Sprite>& RoundSprite::Ring() { return engine::Runtime::Current().Get<Made>().ring; }
const std::shared_ptr<const engine::Sprite>& RoundSprite::Dot() { return engine::Runtime::Current().Get<Made>().dot; }

}  // namespace qylvane
