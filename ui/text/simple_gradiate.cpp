#include "ui/text/simple_gradiate.h"

#include <cmath>

#include "engine/ui/image.h"
#include "ui/layout/layout_math.h"

namespace qylvane {

void SimpleGradiate::SetColor(engine::Color start, engine::Color end) {
  startColor = start;
  endColor = end;
  Apply();
}

void SimpleGradiate::Apply() {
  auto* image = GetComponent<engine::Image>();
  if (!image) return;
  if (LayoutMath::Equal(startColor, endColor)) {
    image->SetSprite(nullptr);
    image->SetColor(startColor);
    return;
  }
  image->SetColor(engine::Color::White());
  auto texture = std::make_shared<engine::Sprite>();
  texture->name = "gradient";
  texture->width = isHorizontal ? 2 : 1;
  texture->height = isHorizontal ? 1 : 2;
  texture->smooth = true;
  const auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(engine::Clamp01(v) * 255.0f)); };
  // Texel 0 is the start: the left one, or the bottom one (pixel rows run top first).
  const engine::Color first = startColor;
  const engine::Color second = endColor;
  const engine::Color rows[2] = {isHorizontal ? first : second, isHorizontal ? second : first};
  for (const engine::Color& c : rows)
    texture->pixels.insert(texture->pixels.end(), {channel(c.r), channel(c.g), channel(c.b), channel(c.a)});
  // The cut, in texels of the two-texel axis, as fractions of the texture (v up).
  const float from = (1.0f - startOffset) / 2.0f;
  const float length = (startOffset + endOffset) / 2.0f + 1.0f;
  texture->uvRect = isHorizontal ? engine::Rect{from / 2.0f, 0.0f, length / 2.0f, 1.0f}
                                 : engine::Rect{0.0f, from / 2.0f, 1.0f, length / 2.0f};
  image->SetSprite(std::move(texture));
}

}  // namespace qylvane
