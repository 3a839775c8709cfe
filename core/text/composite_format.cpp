/*
 * Scans the format once from left to right, copying literal text and replacing each brace item by
 * its argument's text. An item is cut into index, alignment and format; FormatValue chooses the
 * text by the type the argument holds, and Aligned then pads it. When FormatValue returns none,
 * the scan turns that into an error, so the caller gets either the complete text or a refusal, not
 * a partial result.
 */
#include "core/text/composite_format.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "engine/text/number_format.h"

namespace qylvane {
namespace {

engine::Error Refuse(std::string why) { return engine::Error(std::move(why)); }

// "N": thousands separated by ",", the sign and the decimals left alone.
std::string Grouped(const std::string& plain) {
  size_t start = plain.starts_with('-') ? 1 : 0;
  size_t end = plain.find('.');
  if (end == std::string::npos) end = plain.size();
  std::string out = plain.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    out.push_back(plain[i]);
    const size_t left = end - i - 1;
    // A comma follows a digit when a non-zero multiple of three whole digits remains:
    // "-1234567.50" becomes "-1,234,567.50", while "123" stays as it is.
    if (left > 0 && left % 3 == 0) out.push_back(',');
  }
  out += plain.substr(end);
  return out;
}

std::string Hex(std::uint64_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // The body runs at least once, so zero gives "0" and not an empty text.
  do {
    out.insert(out.begin(), kDigits[value % 16]);
    value /= 16;
  } while (value != 0);
  if (static_cast<int>(out.size()) < digits) out.insert(0, static_cast<size_t>(digits) - out.size(), '0');
  return out;
}

std::string PadDigits(std::string digits, bool negative, int width) {
  // The width counts digits only and the sign is added afterwards, so -5 at width 3 becomes
  // "-005".
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// The text of one argument under a format; none when the format is unknown or does not suit it.
std::optional<std::string> FormatValue(const TextValue& arg, std::string_view spec) {
  if (spec.empty()) return arg.ToText().value_or("");
  const auto* variant = &arg.value();
  if (std::holds_alternative<std::monostate>(*variant)) return std::string();
  if (std::holds_alternative<std::string>(*variant) || std::holds_alternative<bool>(*variant)) {
    return arg.ToText().value_or("");
  }

  const char kind = static_cast<char>(spec[0] & ~0x20);  // upper case for ASCII letters
  std::optional<int> precision;
  if (spec.size() > 1) {
    precision = engine::NumberFormat::ParseInt(spec.substr(1));
    // The limit holds for every kind that takes a number, so "D18" is refused just like "F18".
    if (!precision || *precision < 0 || *precision > 17) return std::nullopt;
  }
  const bool isInteger =
      std::holds_alternative<std::int64_t>(*variant) || std::holds_alternative<std::uint64_t>(*variant);
  // Used by F, N and P only. D and X read the integer itself, since a double is exact for all
  // whole numbers only up to 2^53.
  const double number = std::visit(
      [](const auto& v) -> double {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_arithmetic_v<V>) return static_cast<double>(v);
        return 0.0;
      },
      *variant);

  switch (kind) {
    case 'G':
      if (precision) return std::nullopt;
      return arg.ToText().value_or("");
    case 'D':
    case 'X': {
      if (!isInteger) return std::nullopt;
      const int width = precision.value_or(0);
      if (const auto* u = std::get_if<std::uint64_t>(variant)) {
        return kind == 'D' ? PadDigits(std::to_string(*u), false, width) : Hex(*u, width);
      }
      const std::int64_t v = std::get<std::int64_t>(*variant);
      // Negating after the cast to unsigned keeps the smallest int64 well defined; its magnitude
      // does not fit the signed type.
      const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
      if (kind == 'X') return Hex(static_cast<std::uint64_t>(v), width);  // two's complement, as integers print
      return PadDigits(std::to_string(magnitude), v < 0, width);
    }
    case 'F':
    case 'N':
    case 'P': {
      const double scaled = kind == 'P' ? number * 100.0 : number;
      // Infinity and NaN have no fixed-decimal form, so they keep their plain text, without
      // grouping or a percent sign.
      if (!std::isfinite(scaled)) return arg.ToText().value_or("");
      const std::string fixed = engine::NumberFormat::FormatFixed(scaled, precision.value_or(2));
      if (kind == 'F') return fixed;
      if (kind == 'N') return Grouped(fixed);
      return Grouped(fixed) + " %";
    }
    default: return std::nullopt;
  }
}

std::string Aligned(std::string text, int alignment) {
  const size_t width = static_cast<size_t>(std::abs(alignment));
  // Text that already fills the width is returned whole, never cut. Otherwise 5 turns "ab" into "
  // ab" and -5 into "ab   ".
  if (text.size() >= width) return text;
  const std::string pad(width - text.size(), ' ');
  return alignment < 0 ? text + pad : pad + text;
}

}  // namespace

engine::Result<std::string> CompositeFormat::Format(std::string_view format, std::span<const TextValue> args) {
  std::string out;
  size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // An item's own closing brace never arrives here, because the scan jumps past it. In "{{{0}}}"
    // the outer pairs become single literal braces around the argument.
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out.push_back('}');
        i += 2;
        continue;
      }
      return Refuse("a '}' without its '{' at " + std::to_string(i));
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    const size_t open = i;
    const size_t close = format.find('}', open);
    if (close == std::string_view::npos) return Refuse("a '{' without its '}' at " + std::to_string(open));
    const std::string_view item = format.substr(open + 1, close - open - 1);

    const size_t colon = item.find(':');
    // The colon is cut off first, so a comma after it belongs to the format. "{1,5:D2}" splits
    // into head "1,5" and format "D2"; without a colon the head is the whole item.
    const std::string_view head = item.substr(0, colon);
    const std::string_view spec = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    if (item.find('{') != std::string_view::npos) return Refuse("a '{' inside the item at " + std::to_string(open));
    const size_t comma = head.find(',');
    auto trimmed = [](std::string_view s) {
      while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
      while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
      return s;
    };
    const std::string_view indexText = trimmed(head.substr(0, comma));
    std::optional<int> index;
    // Accepting digits alone rules out a sign, so the index cannot be negative when it is compared
    // and cast below.
    if (!indexText.empty() && indexText.find_first_not_of("0123456789") == std::string_view::npos) {
      index = engine::NumberFormat::ParseInt(indexText);
    }
    if (!index) return Refuse("no argument index in the item at " + std::to_string(open));
    if (*index >= static_cast<int>(args.size())) {
      return Refuse("argument " + std::to_string(*index) + " asked for, " + std::to_string(args.size()) + " given");
    }
    int alignment = 0;
    if (comma != std::string_view::npos) {
      const auto parsed = engine::NumberFormat::ParseInt(trimmed(head.substr(comma + 1)));
      // Widening before taking the absolute value avoids overflow at the smallest int. The bound
      // also limits the padding and keeps the plain int abs in Aligned within range.
      if (!parsed || std::abs(static_cast<long long>(*parsed)) > 1000) {
        return Refuse("a bad alignment in the item at " + std::to_string(open));
      }
      alignment = *parsed;
    }
    const std::optional<std::string> value = FormatValue(args[static_cast<size_t>(*index)], spec);
    if (!value)
      return Refuse("the format '" + std::string(spec) + "' does not suit argument " + std::to_string(*index));
    // The argument's text goes directly to the output and is not scanned again, so braces inside
    // it stay literal.
    out += Aligned(*value, alignment);
    i = close + 1;
  }
  return out;
}

}  // namespace qylvane
