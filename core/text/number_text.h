// Locale-free number text for the core library: the shortest text that reads back to the same value,
// and strict reading of decimal numbers. Kept private to core/ until the engine's text helpers exist.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qylvane::number_text {

// Fixed notation for ordinary magnitudes ("0.1", "1234567"), else scientific with an upper-case "E" and
// a signed two-digit exponent ("1E+20", "1E-05"); "NaN", "Infinity", "-Infinity".
std::string Format(double value);
std::string Format(float value);

// The whole text, less surrounding ASCII white space and one leading "+", read as a decimal number.
// None for anything else, or for a number out of the float's range.
std::optional<float> ParseFloat(std::string_view text);

}  // namespace qylvane::number_text
