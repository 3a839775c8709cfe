// The text measurer of the desktop build: widths and line heights from the real fonts through SDL_ttf,
// so that a text's preferred size matches what is drawn.
#pragma once

#include <memory>
#include <string>

#include "engine/backend/sdl/sdl_font_set.h"
#include "engine/core/result.h"
#include "engine/ui/text_measurer.h"

namespace engine {

class SdlTextMeasurer : public TextMeasurer {
 public:
  explicit SdlTextMeasurer(std::shared_ptr<SdlFontSet> fonts) : fonts_(std::move(fonts)) {}
  // Opens the fonts; the error names the font paths tried.
  static Result<std::unique_ptr<SdlTextMeasurer>> Create(const FontCandidates& candidates = FontCandidates::Default());

  float RunWidth(std::string_view text, float fontSize) override;
  float LineHeight(float fontSize) override;

  const std::shared_ptr<SdlFontSet>& fonts() const { return fonts_; }

 private:
  std::shared_ptr<SdlFontSet> fonts_;
};

}  // namespace engine
