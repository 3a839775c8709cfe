// The line-break rules of CJK typesetting that every wrapped text keeps: closing punctuation never
// begins a line and opening punctuation never ends one, so each stays with the character beside it.
#pragma once

#include <algorithm>
#include <array>

namespace engine::LineBreaks {

// Characters that must not begin a line.
inline constexpr std::array<char32_t, 12> kNoLineStart{U'\u3002', U'\uFF0C', U'\uFF1F', U'\uFF01',
                                                       U'\uFF1A', U'\uFF1B', U'\uFF09', U'\u300D',
                                                       U'\u3001', U'\u2019', U'\u201D', U'\u300B'};
// Characters that must not end a line.
inline constexpr std::array<char32_t, 5> kNoLineEnd{U'\u2018', U'\u201C', U'\uFF08', U'\u300C', U'\u300A'};

inline bool MayNotStartLine(char32_t c) {
  return std::find(kNoLineStart.begin(), kNoLineStart.end(), c) != kNoLineStart.end();
}
inline bool MayNotEndLine(char32_t c) { return std::find(kNoLineEnd.begin(), kNoLineEnd.end(), c) != kNoLineEnd.end(); }

}  // namespace engine::LineBreaks
