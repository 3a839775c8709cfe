/*
 * Formats a number by first deciding what the format text is: an empty text or a letter with at
 * most two digits is a standard form, anything else a custom pattern. The three `Format` overloads
 * meet in `FormatNumber`, which also carries the exact integer or a float flag for the forms that
 * need them. Fixed-point output and patterns both get their rounded digits as text from
 * `ToDecimal`; a pattern is first split into sections and parsed into pieces that `ApplyPattern`
 * fills. Nothing is kept between calls.
 */
#include "ui/atoms/numeric_format.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "engine/text/number_format.h"

namespace qylvane {

namespace {

using engine::Error;
using engine::Result;

// |value| written out with `decimals` digits after the point, halves rounded away from zero.
struct Decimal {
  std::string whole;  // no leading zeros; empty for 0
  std::string fraction;
  bool IsZero() const { return whole.empty() && fraction.find_first_not_of('0') == std::string::npos; }
};

// The value correctly rounded to `precision` digits, as printf would print it.
std::string Printed(double value, std::chars_format format, int precision) {
  // The largest double has 309 whole digits; sign, point and exponent fit in the slack.
  std::string text(static_cast<size_t>(precision) + 330, '\0');
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
  text.resize(static_cast<size_t>(written.ptr - text.data()));
  return text;
}

// Rounds on the printed digits rather than on the binary value: 2.5 with no decimals prints as
// 2.5000..., the first dropped digit is 5, and the result is 3. The double nearest 1.005 prints as
// 1.00499..., so two decimals give 1.00.
Decimal ToDecimal(double magnitude, int decimals) {
  // Extra digits show whether the cut falls on a half; printf rounds those correctly.
  const int extra = 25;
  std::string text = Printed(magnitude, std::chars_format::fixed, decimals + extra);
  const size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<size_t>(decimals));
  const bool up = text[point + 1 + static_cast<size_t>(decimals)] >= '5';
  if (up) {
    // Carry the one leftwards through nines: 9.99 with one decimal leaves "99", becomes "00", then
    // gains a leading 1, so the split below gives "10" and "0".
    size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[i - 1];
  }
  Decimal d;
  d.fraction = digits.substr(digits.size() - static_cast<size_t>(decimals));
  d.whole = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
  const size_t first = d.whole.find_first_not_of('0');
  d.whole = first == std::string::npos ? "" : d.whole.substr(first);
  return d;
}

std::string Grouped(const std::string& whole) {
  std::string out;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

std::string Fixed(double value, int decimals, bool grouping) {
  const Decimal d = ToDecimal(std::fabs(value), decimals);
  std::string out = d.whole.empty() ? "0" : (grouping ? Grouped(d.whole) : d.whole);
  if (decimals > 0) out += "." + d.fraction;
  // A value that rounds to zero loses its sign: -0.004 with two decimals is "0.00".
  return (value < 0 && !d.IsZero()) ? "-" + out : out;
}

std::string Exponent(double value, int decimals, bool upper) {
  std::string text = Printed(value, std::chars_format::scientific, decimals);
  const size_t e = text.find('e');
  std::string mantissa = text.substr(0, e);
  const char sign = text[e + 1];
  // At least two exponent digits come back, and the loop below pads them to three: 1500 with two
  // decimals becomes "1.50E+003".
  std::string exponent = text.substr(e + 2);
  while (exponent.size() < 3) exponent.insert(exponent.begin(), '0');
  return mantissa + (upper ? 'E' : 'e') + sign + exponent;
}

std::string General(double value, int precision) {
  if (precision <= 0) return engine::NumberFormat::FormatDouble(value);
  std::string text = Printed(value, std::chars_format::general, precision);
  const size_t e = text.find('e');
  if (e != std::string::npos) text[e] = 'E';
  return text;
}

std::optional<std::string> NotFinite(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return std::nullopt;
}

// "F2" -> ('F', 2); nullopt for a custom pattern.
struct Standard {
  char kind;
  int precision;  // -1 when none was given
};
std::optional<Standard> StandardOf(std::string_view format) {
  if (format.empty()) return Standard{'G', -1};
  // Three characters at most, so "F123" is read as a custom pattern, while a lone unknown letter
  // still counts as standard and fails later.
  if (!std::isalpha(static_cast<unsigned char>(format[0])) || format.size() > 3) return std::nullopt;
  int precision = -1;
  for (size_t i = 1; i < format.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(format[i]))) return std::nullopt;
    precision = (precision < 0 ? 0 : precision * 10) + (format[i] - '0');
  }
  return Standard{format[0], precision};
}

// One section of a custom pattern, as a list of pieces.
struct Piece {
  enum Kind { Literal, Digit, Point } kind;
  char placeholder = 0;  // '0' or '#'
  std::string text;
};
struct Pattern {
  std::vector<Piece> pieces;
  bool grouping = false;
  int percent = 0;
  // The minimums come from '0' placeholders: "#,##0.0#" has 4 whole places with minimum 1 and 2
  // fraction places with minimum 1.
  int wholePlaceholders = 0, minWhole = 0, fractionPlaceholders = 0, minFraction = 0;
};

// Reads one section left to right into pieces and counts. A second '.' becomes a literal, and a
// comma that does not ask for grouping is dropped.
Pattern ParseSection(std::string_view s) {
  Pattern p;
  bool afterPoint = false, seenZero = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '0' || c == '#') {
      p.pieces.push_back({Piece::Digit, c, {}});
      if (afterPoint) {
        ++p.fractionPlaceholders;
        if (c == '0') p.minFraction = p.fractionPlaceholders;
      } else {
        ++p.wholePlaceholders;
        if (c == '0') seenZero = true;
        // Once a '0' has appeared, each later whole placeholder also demands a digit, '#'
        // included: "0#" shows 5 as "05".
        if (seenZero) ++p.minWhole;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      p.pieces.push_back({Piece::Point, 0, {}});
    } else if (c == ',') {
      // A separator between placeholders of the whole part asks for grouping.
      if (!afterPoint && p.wholePlaceholders > 0 && i + 1 < s.size() && (s[i + 1] == '0' || s[i + 1] == '#'))
        p.grouping = true;
    } else if (c == '%') {
      ++p.percent;
      p.pieces.push_back({Piece::Literal, 0, "%"});
    } else if (c == '\\' && i + 1 < s.size()) {
      p.pieces.push_back({Piece::Literal, 0, std::string(1, s[++i])});
    } else if (c == '\'' || c == '"') {
      const size_t end = s.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? s.size() : end;
      p.pieces.push_back({Piece::Literal, 0, std::string(s.substr(i + 1, stop - i - 1))});
      i = stop;
    } else {
      p.pieces.push_back({Piece::Literal, 0, std::string(1, c)});
    }
  }
  return p;
}

// Splits at ';' outside quotes and escapes, following the same quoting rules as `ParseSection`. At
// least one section comes back, and the views point into `format`.
std::vector<std::string_view> Sections(std::string_view format) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\\') {
      ++i;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      out.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(format.substr(start));
  return out;
}

std::string ApplyPattern(const Pattern& p, double magnitude, bool minus) {
  double scaled = magnitude;
  for (int i = 0; i < p.percent && std::isfinite(scaled); ++i) scaled *= 100;
  if (!std::isfinite(scaled)) return minus ? "-Infinity" : "Infinity";
  const Decimal d = ToDecimal(scaled, p.fractionPlaceholders);
  std::string whole = d.whole;
  while (static_cast<int>(whole.size()) < p.minWhole) whole.insert(whole.begin(), '0');
  // Rounding produced one digit per fraction placeholder; zeros beyond the last '0' placeholder
  // are trimmed: "0.0##" shows 1.5 as "1.5".
  std::string fraction = d.fraction;
  while (static_cast<int>(fraction.size()) > p.minFraction && fraction.back() == '0') fraction.pop_back();

  std::string out = minus && !(d.IsZero()) ? "-" : "";
  int wholeSeen = 0, fractionSeen = 0;
  bool inFraction = false;
  // Positive when the number is longer than the pattern: 1234 in "00" gives 2, so the first
  // placeholder writes "12" and then its own 3. Negative when shorter: 7 in "###" gives -2, and
  // the first two placeholders write nothing.
  const int lead = static_cast<int>(whole.size()) - p.wholePlaceholders;  // digits before the first placeholder
  for (const Piece& piece : p.pieces) {
    switch (piece.kind) {
      case Piece::Literal: out += piece.text; break;
      case Piece::Point:
        inFraction = true;
        // With no fraction digits left the point goes too: "0.##" shows 3 as "3".
        if (!fraction.empty()) out += '.';
        break;
      case Piece::Digit:
        if (inFraction) {
          if (fractionSeen < static_cast<int>(fraction.size())) out += fraction[static_cast<size_t>(fractionSeen)];
          ++fractionSeen;
        } else if (p.grouping) {
          // The first placeholder writes the whole part at once, padding included, and the others
          // write nothing: "0,000" shows 5 as "0,005".
          if (wholeSeen++ == 0) out += Grouped(whole);
        } else {
          if (wholeSeen == 0 && lead > 0) out += whole.substr(0, static_cast<size_t>(lead));
          const int at = wholeSeen + lead;
          if (at >= 0) out += whole[static_cast<size_t>(at)];
          ++wholeSeen;
        }
        break;
    }
  }
  return out;
}

// Picks the section by the sign of the value. A negative value in its own section gets no
// automatic minus, so "+0;-0" shows -3 as "-3" through the literal '-'. An empty second section
// falls back to the first, where the minus is added.
std::string Custom(double value, std::string_view format) {
  const auto sections = Sections(format);
  std::string_view section = sections[0];
  bool ownSign = false;
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    ownSign = true;
  } else if (value == 0 && sections.size() >= 3 && !sections[2].empty()) {
    section = sections[2];
  }
  return ApplyPattern(ParseSection(section), std::fabs(value), value < 0 && !ownSign);
}

// `single`: the value came as a float, whose shortest text is shorter than its double's.
Result<std::string> FormatNumber(double value, std::string_view format, const std::optional<int64_t>& integer,
                                 bool single) {
  const auto standard = StandardOf(format);
  if (!standard) {
    if (auto text = NotFinite(value)) return *text;
    return Custom(value, format);
  }
  const int precision = standard->precision;
  const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(standard->kind)));
  if ((kind == 'D' || kind == 'X') && !integer)
    return Error("format `" + std::string(format) + "` takes whole numbers only");
  if (kind != 'D' && kind != 'X')
    if (auto text = NotFinite(value)) return *text;
  switch (kind) {
    case 'F': return Fixed(value, precision < 0 ? 2 : precision, false);
    case 'N': return Fixed(value, precision < 0 ? 2 : precision, true);
    case 'P':
      // A large finite value can overflow when multiplied by 100, so the product is tested again.
      if (!std::isfinite(value * 100)) return *NotFinite(value * 100) + " %";
      return Fixed(value * 100, precision < 0 ? 2 : precision, true) + " %";
    case 'E': return Exponent(value, precision < 0 ? 6 : precision, standard->kind == 'E');
    case 'G':
    case 'R':
      if (integer && precision <= 0) return engine::NumberFormat::FormatInt(*integer);
      if (single && precision <= 0) return engine::NumberFormat::FormatFloat(static_cast<float>(value));
      return General(value, kind == 'R' ? -1 : precision);
    case 'D': {
      const int64_t v = *integer;
      std::string digits = std::to_string(v < 0 ? -(v + 1) : v);
      if (v < 0) {  // -(v + 1) avoids overflow at the lowest value; add the one back in text
        // A trailing nine carries: -10 starts as 9, turns into 0 and gets a leading 1.
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i == 0)
          digits.insert(digits.begin(), '1');
        else
          ++digits[i - 1];
      }
      while (static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
      // The minus is not counted in the width: -5 with "D3" is "-005".
      return v < 0 ? "-" + digits : digits;
    }
    case 'X': {
      const int64_t v = *integer;
      // Values within 32 bits print as 32-bit two's complement, so -1 is "FFFFFFFF" and not
      // sixteen F's.
      const bool narrow = v >= INT32_MIN && v <= INT32_MAX;
      const uint64_t bits = narrow ? static_cast<uint32_t>(static_cast<int32_t>(v)) : static_cast<uint64_t>(v);
      char buffer[24];
      std::snprintf(buffer, sizeof buffer, standard->kind == 'X' ? "%llX" : "%llx",
                    static_cast<unsigned long long>(bits));
      std::string digits = buffer;
      while (static_cast<int>(digits.size()) < precision) digits.insert(digits.begin(), '0');
      return digits;
    }
    default: return Error("format `" + std::string(format) + "` is not a known number format");
  }
}

}  // namespace

Result<std::string> NumericFormat::Format(double value, std::string_view format) {
  return FormatNumber(value, format, std::nullopt, false);
}

// Widening is exact, so forms with decimals show the float's real value: 0.1f with "F10" is
// "0.1000000015".
Result<std::string> NumericFormat::Format(float value, std::string_view format) {
  return FormatNumber(value, format, std::nullopt, true);
}

// The integer travels beside its double, since a double holds every whole number exactly only up
// to 2^53; forms with decimals and custom patterns work on the double.
Result<std::string> NumericFormat::Format(int64_t value, std::string_view format) {
  return FormatNumber(static_cast<double>(value), format, value, false);
}

}  // namespace qylvane
