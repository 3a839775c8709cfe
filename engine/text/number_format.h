// Number texts in one fixed form whatever the process locale: '.' as the decimal point, no grouping,
// shortest round-trip digits for floats and doubles. Parsing takes the whole text or nothing: no
// surrounding spaces, no leading '+', nothing after the number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class NumberFormat {
 public:
  static std::optional<int32_t> ParseInt(std::string_view text);
  static std::optional<int64_t> ParseInt64(std::string_view text);
  // Accepts decimal and exponent forms, and "inf"/"nan" as written by FormatFloat; out of range fails.
  static std::optional<float> ParseFloat(std::string_view text);
  static std::optional<double> ParseDouble(std::string_view text);

  static std::string FormatInt(int64_t value);
  // Shortest text that parses back to the same value: 0.9f gives "0.9", 2.0f gives "2".
  static std::string FormatFloat(float value);
  static std::string FormatDouble(double value);
  // Exactly `decimals` digits after the point (0..17), rounded to nearest.
  static std::string FormatFixed(double value, int decimals);
};

}  // namespace engine
