/*
 * Registers the mask while it is enabled and computes its outline in the drawing space. Each
 * corner or curve point is placed in local space and then transformed, so rotation and uneven
 * scale carry through.
 */
#include "engine/render/sprite_mask.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/render_registry.h"

namespace engine {

namespace {
constexpr int kMinSides = 12;
constexpr int kMaxSides = 256;
constexpr float kTolerancePixels = 0.25f;
}  // namespace

void SpriteMask::Outline(const Transform::Matrix& toTarget, float pixelsPerUnit, std::vector<Vector2>& out) const {
  out.clear();
  const Vector2 half = size_ * 0.5f;
  auto at = [&](float x, float y) {
    const Vector3 p = toTarget.MultiplyPoint({x, y, 0.0f});
    out.push_back({p.x, p.y});
  };
  if (shape_ == Shape::Rectangle) {
    at(-half.x, -half.y);
    at(half.x, -half.y);
    at(half.x, half.y);
    at(-half.x, half.y);
    return;
  }
  // The longest semi-axis as drawn decides how many sides keep the polygon on the curve.
  const float stretch = std::max(std::hypot(toTarget.a, toTarget.b) * std::abs(half.x),
                                 std::hypot(toTarget.c, toTarget.d) * std::abs(half.y));
  const float radius = stretch * std::max(pixelsPerUnit, 0.0f);
  // Written as a negation so that NaN is refused too. A flat or non-finite ellipse leaves `out`
  // empty, while a rectangle yields four corners at any size.
  if (!(radius > 0.0f) || !std::isfinite(radius)) return;
  int sides = kMaxSides;
  if (radius > kTolerancePixels) {
    // The step is the angle whose cosine falls short of 1 by the tolerance over the radius: at 50
    // pixels, acos(0.995) is about 0.1, giving 63 sides.
    const double step = std::acos(1.0 - kTolerancePixels / radius);
    // For a huge radius the cosine can round to 1 and the step to 0; kMaxSides then stands,
    // avoiding the division.
    if (step > 0.0) sides = static_cast<int>(std::ceil(2.0 * std::numbers::pi / step));
  }
  sides = std::clamp(sides, kMinSides, kMaxSides);
  for (int i = 0; i < sides; ++i) {
    const double angle = 2.0 * std::numbers::pi * i / sides;
    at(half.x * static_cast<float>(std::cos(angle)), half.y * static_cast<float>(std::sin(angle)));
  }
}

void SpriteMask::OnEnable() { RenderRegistry::Current().Add(*this); }

void SpriteMask::OnDisable() { RenderRegistry::Current().Remove(*this); }

}  // namespace engine
