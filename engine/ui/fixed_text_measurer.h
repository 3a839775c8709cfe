// A text measurer with exact, font-free metrics for tests: every code point advances fontSize ×
// advanceFactor, and a line is fontSize × lineHeightFactor tall (defaults 0.5 and 1.25, so sizes
// that are multiples of 4 give whole numbers).
#pragma once

#include "engine/ui/text_measurer.h"

namespace engine {

class FixedTextMeasurer : public TextMeasurer {
 public:
  explicit FixedTextMeasurer(float advanceFactor = 0.5f, float lineHeightFactor = 1.25f)
      : advanceFactor_(advanceFactor), lineHeightFactor_(lineHeightFactor) {}

  float RunWidth(std::string_view text, float fontSize) override;
  float LineHeight(float fontSize) override { return fontSize * lineHeightFactor_; }

 private:
  float advanceFactor_;
  float lineHeightFactor_;
};

}  // namespace engine
