/*
 * Wraps std::from_chars and std::to_chars, which pay no heed to the locale. The parsers share one
 * template that turns a partial match into nullopt; the shortest-form formatters share another,
 * which FormatFixed also falls back on.
 */
#include "engine/text/number_format.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace engine {

namespace {

template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  // from_chars reports success once it has read a leading number: "12x" gives 12 with ptr left at
  // the x, so only the comparison with end rejects it.
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

template <class T>
std::string Format(T value) {
  // The longest shortest-form double, such as -2.2250738585072014e-308, takes 24 characters, so
  // the result code needs no check.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::optional<int32_t> NumberFormat::ParseInt(std::string_view text) { return ParseWhole<int32_t>(text); }
std::optional<int64_t> NumberFormat::ParseInt64(std::string_view text) { return ParseWhole<int64_t>(text); }
std::optional<float> NumberFormat::ParseFloat(std::string_view text) { return ParseWhole<float>(text); }
std::optional<double> NumberFormat::ParseDouble(std::string_view text) { return ParseWhole<double>(text); }

std::string NumberFormat::FormatInt(int64_t value) { return Format(value); }
std::string NumberFormat::FormatFloat(float value) { return Format(value); }
std::string NumberFormat::FormatDouble(double value) { return Format(value); }

std::string NumberFormat::FormatFixed(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 17);
  // Fixed form of a large double can need over 300 digits.
  char buffer[400];
  // At most 309 whole digits, a sign, the point and 17 decimals: 328 characters.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return Format(value);
  return std::string(buffer, result.ptr);
}

}  // namespace engine
