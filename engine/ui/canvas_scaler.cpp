/*
 * Turns a screen size into a scale factor and hands it to the canvas on the same object, whose
 * setter ignores factors that are not finite and positive.
 */
#include "engine/ui/canvas_scaler.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(ScreenSize screen) const {
  if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor_;
  // The negated comparisons also catch a NaN reference size.
  if (screen.width <= 0 || screen.height <= 0 || !(referenceResolution_.x > 0) || !(referenceResolution_.y > 0))
    return 1.0f;
  // Blending the logarithms makes a match of 0.5 the geometric mean of the two scales.
  const double logWidth = std::log2(screen.width / static_cast<double>(referenceResolution_.x));
  const double logHeight = std::log2(screen.height / static_cast<double>(referenceResolution_.y));
  // A 2160x1920 screen against 1080x1920 gives logs 1 and 0; a match of 0.5 blends them to 0.5, a
  // factor of about 1.414.
  const double blended = logWidth + (logHeight - logWidth) * matchWidthOrHeight_;
  return static_cast<float>(std::exp2(blended));
}

void CanvasScaler::Apply(ScreenSize screen) const {
  if (Canvas* canvas = GetComponent<Canvas>()) canvas->SetScaleFactor(ScaleFactorFor(screen));
}

}  // namespace engine
