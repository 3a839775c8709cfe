/*
 * Measures text with the same font set type that drawing uses, summing the widths of the
 * single-font spans.
 */
#include "engine/backend/sdl/sdl_text_measurer.h"

#include <SDL_ttf.h>

namespace engine {

Result<std::unique_ptr<SdlTextMeasurer>> SdlTextMeasurer::Create(const FontCandidates& candidates) {
  auto opened = SdlFontSet::Open(candidates);
  if (!opened) return Error(opened.error());
  return std::make_unique<SdlTextMeasurer>(std::move(opened).value());
}

float SdlTextMeasurer::RunWidth(std::string_view text, float fontSize) {
  float width = 0.0f;
  for (const SdlFontSet::Span& span : fonts_->Spans(text, fontSize)) {
    int w = 0;
    int h = 0;
    // Widths are in whole pixels at the rounded point size; a span that cannot be measured adds
    // nothing.
    if (TTF_SizeUTF8(span.font, span.text.c_str(), &w, &h) == 0) width += static_cast<float>(w);
  }
  return width;
}

float SdlTextMeasurer::LineHeight(float fontSize) {
  TTF_Font* font = fonts_->Primary(fontSize);
  // The Latin font alone sets the line height, even for CJK text.
  return font ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
}

}  // namespace engine
