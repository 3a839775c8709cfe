/*
 * Turns an image's settings into the quads or triangles that show it, with matching sprite
 * coordinates. Geometry gathers the rectangle, the sprite's aspect and the fill settings and hands
 * them to Build, which reads no member. Build first shrinks the rectangle to the sprite's aspect
 * if asked, then cuts it by the fill amount, leaving a partial radial fill to AddRadial. The size
 * queries convert sprite pixels to canvas units, and SetNativeSize writes the result to the
 * rectangle.
 */
#include "engine/ui/image.h"

#include <cmath>
#include <numbers>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Where the ray from the centre of the square [-1, 1]² at `degrees` leaves it.
Vector2 SquareEdge(double degrees) {
  const double r = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(r);
  const double s = std::sin(r);
  // Dividing by the larger component puts that one at 1 or -1, on the square's side: 30 degrees
  // gives (0.87, 0.5) / 0.87, about (1, 0.58). The divisor is at least about 0.7, so it cannot be
  // zero.
  const double m = std::max(std::fabs(c), std::fabs(s));
  return {static_cast<float>(c / m), static_cast<float>(s / m)};
}

void AddRadial(ImageGeometry& g, Rect rect, int origin, float amount, bool clockwise) {
  static constexpr double kStart[4] = {-90.0, 0.0, 90.0, 180.0};  // bottom, right, top, left
  // Wraps an origin outside 0..3, negative ones too: 5 becomes 1 and -1 becomes 3.
  const double start = kStart[((origin % 4) + 4) % 4];
  const double sweep = 360.0 * amount * (clockwise ? -1.0 : 1.0);
  // The boundary walk: the start, every square corner strictly inside the sweep, the end.
  std::vector<double> angles{start};
  const double step = clockwise ? -90.0 : 90.0;
  // The first corner after the start in the sweep's direction.
  double corner =
      clockwise ? std::floor((start - 45.0) / 90.0) * 90.0 + 45.0 : std::ceil((start - 45.0) / 90.0) * 90.0 + 45.0;
  if (corner == start) corner += step;
  // Bottom origin, half filled, clockwise: from -90 to -270 the walk picks up -135 and -225, which
  // makes three triangles. Without these stops a triangle's outer edge would cut off the square's
  // corner.
  for (; clockwise ? corner > start + sweep : corner < start + sweep; corner += step) angles.push_back(corner);
  angles.push_back(start + sweep);
  const Vector2 centre = rect.center();
  const auto toLocal = [&](Vector2 unit) {
    return Vector2{centre.x + unit.x * rect.width * 0.5f, centre.y + unit.y * rect.height * 0.5f};
  };
  const auto toUv = [](Vector2 unit) { return Vector2{(unit.x + 1.0f) * 0.5f, (unit.y + 1.0f) * 0.5f}; };
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    const Vector2 a = SquareEdge(angles[i]);
    const Vector2 b = SquareEdge(angles[i + 1]);
    g.triangles.insert(g.triangles.end(), {centre, toLocal(a), toLocal(b)});
    g.triangleUvs.insert(g.triangleUvs.end(), {{0.5f, 0.5f}, toUv(a), toUv(b)});
  }
}

}  // namespace

void Image::SetFillAmount(float amount) { fillAmount_ = amount != amount ? 0.0f : Clamp01(amount); }

void Image::SetPixelsPerUnitMultiplier(float value) {
  pixelsPerUnitMultiplier_ = std::isfinite(value) ? std::max(0.01f, value) : 1.0f;
}

float Image::pixelsPerUnit() const {
  const float spritePpu = sprite_ ? sprite_->pixelsPerUnit : 100.0f;
  const Canvas* c = canvas();
  const float reference = c ? c->referencePixelsPerUnit() : 100.0f;
  return spritePpu / reference;
}

float Image::preferredWidth() const {
  const float ppu = pixelsPerUnit();
  return sprite_ && ppu > 0.0f ? static_cast<float>(sprite_->width) / ppu : 0.0f;
}

float Image::preferredHeight() const {
  const float ppu = pixelsPerUnit();
  return sprite_ && ppu > 0.0f ? static_cast<float>(sprite_->height) / ppu : 0.0f;
}

// Does nothing without a sprite, where the preferred sizes are 0 and would collapse the rectangle.
void Image::SetNativeSize() {
  RectTransform* rect = rectTransform();
  if (!rect || !sprite_) return;
  rect->SetAnchorMax(rect->anchorMin());
  rect->SetSizeDelta({preferredWidth(), preferredHeight()});
}

ImageGeometry Image::Geometry() const {
  const RectTransform* rect = rectTransform();
  if (!rect) return {};
  const float aspect = sprite_ && sprite_->height > 0 ? static_cast<float>(sprite_->width) / sprite_->height : 0.0f;
  return Build(rect->rect(), aspect, type_, fillMethod_, fillOrigin_, fillAmount_, fillClockwise_, preserveAspect_,
               rect->pivot());
}

ImageGeometry Image::Build(Rect rect, float spriteAspect, ImageType type, FillMethod method, int origin, float amount,
                           bool clockwise, bool preserveAspect, Vector2 pivot) {
  ImageGeometry g;
  // Written as negated comparisons so that NaN sizes are turned away too.
  if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) return g;
  if (preserveAspect && spriteAspect > 0.0f) {
    const float rectAspect = rect.width / rect.height;
    // A sprite twice as wide as high in a 100 by 100 rectangle becomes 100 by 50, and a pivot.y of
    // 0.5 adds 25 to its y.
    if (spriteAspect > rectAspect) {
      const float height = rect.width / spriteAspect;
      rect.y += (rect.height - height) * pivot.y;
      rect.height = height;
    } else {
      const float width = rect.height * spriteAspect;
      rect.x += (rect.width - width) * pivot.x;
      rect.width = width;
    }
  }
  if (type == ImageType::Simple) {
    g.quads.push_back({rect, {0, 0, 1, 1}});
    return g;
  }
  // Build is static and can be called without SetFillAmount, so it limits the amount itself.
  amount = amount != amount ? 0.0f : Clamp01(amount);
  if (amount <= 0.0f) return g;
  switch (method) {
    case FillMethod::Horizontal: {
      const bool fromRight = origin == 1;
      Rect part = rect;
      part.width = rect.width * amount;
      if (fromRight) part.x = rect.xMax() - part.width;
      // The sprite is cropped, not squeezed: a quarter from the right of a rectangle 100 wide is
      // its last 25 units, with u from 0.75 to 1.
      g.quads.push_back({part, {fromRight ? 1.0f - amount : 0.0f, 0.0f, amount, 1.0f}});
      break;
    }
    case FillMethod::Vertical: {
      const bool fromTop = origin == 1;
      Rect part = rect;
      part.height = rect.height * amount;
      if (fromTop) part.y = rect.yMax() - part.height;
      g.quads.push_back({part, {0.0f, fromTop ? 1.0f - amount : 0.0f, 1.0f, amount}});
      break;
    }
    case FillMethod::Radial360:
      if (amount >= 1.0f) {
        g.quads.push_back({rect, {0, 0, 1, 1}});
      } else {
        AddRadial(g, rect, origin, amount, clockwise);
      }
      break;
  }
  return g;
}

}  // namespace engine
