// UTF-8 decoding and encoding for text layout. Broken input never stops a text from showing: each
// byte that does not start a well-formed sequence (stray continuation, overlong form, surrogate, value
// past U+10FFFF, cut-off sequence) decodes as one U+FFFD replacement character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

struct Utf8 {
  static constexpr char32_t kReplacement = 0xFFFD;

  // Decodes the code point at pos and moves pos past it (always by at least one byte). pos must be
  // below text.size().
  static char32_t Next(std::string_view text, std::size_t& pos);
  static void Append(std::string& out, char32_t codePoint);
  static std::size_t CountCodePoints(std::string_view text);
  // The text with every broken sequence replaced, so that libraries that expect valid UTF-8 get it.
  static std::string Sanitize(std::string_view text);
};

}  // namespace engine
