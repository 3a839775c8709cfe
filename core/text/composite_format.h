// The composite formatting of plain localised texts: "{0}", "{1,5}", "{2:D2}" replaced by the arguments,
// "{{" and "}}" for literal braces. Numbers are written the same whatever the process locale.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/text/text_value.h"
#include "engine/core/result.h"

namespace qylvane {

class CompositeFormat {
 public:
  // An item is "{" index ["," alignment] [":" format] "}". Formats for numbers: D[n] (integers: at
  // least n digits), F[n] (fixed, n decimals, 2 by default), N[n] (as F with "," between thousands),
  // P[n] (times 100, then " %"), X[n] (integers, upper-case hexadecimal), G (the plain number text).
  // Texts and Booleans ignore the format. A stray brace, an index past the arguments, an unknown format
  // or a format that does not suit the argument refuses the whole text.
  static engine::Result<std::string> Format(std::string_view format, std::span<const TextValue> args);
};

}  // namespace qylvane
