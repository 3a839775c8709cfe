/*
 * Converts floating-point numbers to text and back without using the process locale, by way of
 * std::to_chars and std::from_chars. Both Format overloads share one template, which chooses the
 * notation by magnitude.
 */
#include "core/text/number_text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace qylvane::number_text {

namespace {

// Fixed notation below this magnitude, as the platform's own shortest number text does.
template <class T>
constexpr T kFixedLimit = T(1e15);
// A float switches to scientific notation earlier than a double: 10000000 gives "1E+07" as a float
// and "10000000" as a double.
template <>
constexpr float kFixedLimit<float> = 1e7f;

template <class T>
std::string FormatShortest(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  T magnitude = std::fabs(value);
  bool fixed = magnitude == 0 || (magnitude >= T(1e-5) && magnitude < kFixedLimit<T>);
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                 fixed ? std::chars_format::fixed : std::chars_format::scientific);
  // The buffer has ample room, as fixed notation is used only for limited magnitudes.
  if (ec != std::errc()) return "NaN";
  std::string text(buffer, end);
  // Negative zero counts as fixed and would otherwise show its sign.
  if (text == "-0") return "0";
  if (!fixed) {
    auto e = text.find('e');
    if (e != std::string::npos) text[e] = 'E';
  }
  return text;
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string Format(double value) { return FormatShortest(value); }
std::string Format(float value) { return FormatShortest(value); }

std::optional<float> ParseFloat(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // After the '+' is removed, "+-5" would read as -5, so it is refused here.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  float value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // Reading must reach the end of the text: "12abc" stops after "12" and gives none.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace qylvane::number_text
