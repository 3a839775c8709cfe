// Sets its canvas's scale factor from the screen size: constant (a fixed scale factor) or scaled to a
// reference resolution (1080x1920 portrait by default) matching the width, the height or a blend in
// between (match 0 = width, 1 = height, blended on a log scale so that 0.5 splits the difference).
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/input/screen_size.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class CanvasScaler : public Behaviour {
 public:
  CanvasScaleMode scaleMode() const { return scaleMode_; }
  void SetScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
  // ConstantPixelSize: the factor used as it is.
  float constantScaleFactor() const { return constantScaleFactor_; }
  void SetConstantScaleFactor(float factor) { constantScaleFactor_ = factor; }
  Vector2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  // Clamped to 0..1.
  void SetMatchWidthOrHeight(float match) { matchWidthOrHeight_ = Clamp01(match); }

  // The scale factor for a screen of this size; 1 when the screen or the reference has no area.
  float ScaleFactorFor(ScreenSize screen) const;
  // Sets the canvas on the same object (if any) for this screen.
  void Apply(ScreenSize screen) const;

 private:
  CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  float constantScaleFactor_ = 1.0f;
  Vector2 referenceResolution_{1080.0f, 1920.0f};
  float matchWidthOrHeight_ = 0.0f;
};

}  // namespace engine
