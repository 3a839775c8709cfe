/*
 * Measures text by counting its code points, so every character except a line feed gets the same
 * width.
 */
#include "engine/ui/fixed_text_measurer.h"

#include "engine/ui/utf8.h"

namespace engine {

float FixedTextMeasurer::RunWidth(std::string_view text, float fontSize) {
  std::size_t count = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    if (Utf8::Next(text, pos) != U'\n') ++count;
  }
  return static_cast<float>(count) * fontSize * advanceFactor_;
}

}  // namespace engine
