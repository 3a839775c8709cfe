/*
 * Splits marked-up text into runs that each have one size and one colour. Parse scans for
 * candidate tags and hands literal text and tags, in reading order, to a RunBuilder, whose two
 * stacks hold the styles in force. A candidate the builder refuses stays in the text as written.
 * Plain makes a single run without scanning, and PlainText joins runs back into a string.
 */
#include "engine/ui/rich_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace engine {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, so the result does not depend on the locale and other bytes must
    // match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  std::string_view name;
  Color32 value;
};

constexpr std::array<NamedColor, 22> kNamedColors{{
    {"aqua", {0, 255, 255, 255}},        {"black", {0, 0, 0, 255}},      {"blue", {0, 0, 255, 255}},
    {"brown", {165, 42, 42, 255}},       {"cyan", {0, 255, 255, 255}},   {"darkblue", {0, 0, 160, 255}},
    {"fuchsia", {255, 0, 255, 255}},     {"green", {0, 128, 0, 255}},    {"grey", {128, 128, 128, 255}},
    {"lightblue", {173, 216, 230, 255}}, {"lime", {0, 255, 0, 255}},     {"magenta", {255, 0, 255, 255}},
    {"maroon", {128, 0, 0, 255}},        {"navy", {0, 0, 128, 255}},     {"olive", {128, 128, 0, 255}},
    {"orange", {255, 165, 0, 255}},      {"purple", {128, 0, 128, 255}}, {"red", {255, 0, 0, 255}},
    {"silver", {192, 192, 192, 255}},    {"teal", {0, 128, 128, 255}},   {"white", {255, 255, 255, 255}},
    {"yellow", {255, 255, 0, 255}},
}};

std::optional<float> ParseSize(std::string_view value) {
  float size = 0.0f;
  const char* end = value.data() + value.size();
  auto [ptr, ec] = std::from_chars(value.data(), end, size, std::chars_format::fixed);
  // The number must fill the whole value, so 24px and 1e3 are refused, the latter because the
  // fixed format stops at the e. The finite check is needed since from_chars also reads inf and
  // nan. A size of 0 is accepted.
  if (value.empty() || ec != std::errc() || ptr != end || !std::isfinite(size) || size < 0.0f) return std::nullopt;
  return size;
}

// Text takes its style from the stacks at the moment it is called, so text and tags must arrive in
// reading order. An empty stack means the base style.
class RunBuilder {
 public:
  RunBuilder(float baseSize, Color baseColor) : baseSize_(baseSize), baseColor_(baseColor) {}

  void Text(std::string_view text) {
    if (text.empty()) return;
    const float size = sizes_.empty() ? baseSize_ : sizes_.back();
    const Color color = colors_.empty() ? baseColor_ : colors_.back();
    // Joins text of equal style into one run. Parse hands over the text before a candidate even
    // when the tag is then refused, and without this the refusal would split the run.
    if (!runs_.empty() && runs_.back().size == size && runs_.back().color == color) {
      runs_.back().text += text;
    } else {
      runs_.push_back({std::string(text), size, color});
    }
  }

  // True when the tag (without its angle brackets) is one this markup knows and was applied.
  bool Tag(std::string_view tag) {
    if (!tag.empty() && tag.front() == '/') {
      const std::string_view name = tag.substr(1);
      // Size and colour close independently of each other, so tags that overlap instead of nesting
      // still work.
      if (EqualsIgnoringCase(name, "size")) return Close(sizes_);
      if (EqualsIgnoringCase(name, "color")) return Close(colors_);
      return false;
    }
    const std::size_t eq = tag.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view name = tag.substr(0, eq);
    const std::string_view value = tag.substr(eq + 1);
    if (EqualsIgnoringCase(name, "size")) {
      // The comma yields true once the value is pushed. A value that does not parse falls through
      // to false, which leaves the tag visible as text.
      if (auto size = ParseSize(value)) return sizes_.push_back(*size), true;
    } else if (EqualsIgnoringCase(name, "color")) {
      if (auto color = RichText::ParseColor(value)) return colors_.push_back(*color), true;
    }
    return false;
  }

  std::vector<RichTextRun> Take() { return std::move(runs_); }

 private:
  // A closing tag with nothing open still counts as applied: it changes no style and is dropped
  // from the text.
  template <class T>
  static bool Close(std::vector<T>& stack) {
    if (!stack.empty()) stack.pop_back();
    return true;
  }

  float baseSize_;
  Color baseColor_;
  std::vector<float> sizes_;
  std::vector<Color> colors_;
  std::vector<RichTextRun> runs_;
};

}  // namespace

std::vector<RichTextRun> RichText::Parse(std::string_view text, float baseSize, Color baseColor) {
  RunBuilder builder(baseSize, baseColor);
  std::size_t literalStart = 0;
  std::size_t pos = 0;
  while ((pos = text.find('<', pos)) != std::string_view::npos) {
    const std::size_t close = text.find('>', pos + 1);
    // With no closing bracket left, no later tag can be complete either, so the rest goes out as
    // literal text after the loop.
    if (close == std::string_view::npos) break;
    const std::string_view tag = text.substr(pos + 1, close - pos - 1);
    // A '<' inside the candidate means this one is literal and the later one may open a real tag.
    if (tag.find('<') == std::string_view::npos) {
      // The text before the tag must go out first, or it would take the style the tag is about to
      // set.
      builder.Text(text.substr(literalStart, pos - literalStart));
      if (builder.Tag(tag)) {
        literalStart = close + 1;
        pos = close + 1;
        continue;
      }
      // The refused tag becomes the start of the next literal. The scan then moves on by one
      // character only, past its opening bracket.
      literalStart = pos;
    }
    ++pos;
  }
  builder.Text(text.substr(literalStart));
  return builder.Take();
}

std::vector<RichTextRun> RichText::Plain(std::string_view text, float baseSize, Color baseColor) {
  // Returns no runs rather than one empty run, as Parse does for empty text.
  if (text.empty()) return {};
  return {{std::string(text), baseSize, baseColor}};
}

std::optional<Color> RichText::ParseColor(std::string_view value) {
  if (!value.empty() && value.front() == '#') {
    const std::string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Alpha starts opaque and is overwritten only by the eight-digit form.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const int high = HexDigit(hex[i]);
      const int low = HexDigit(hex[i + 1]);
      if (high < 0 || low < 0) return std::nullopt;
      // Two digits make one channel: #FF8000 gives 255, then 8 * 16 + 0 = 128, then 0, with alpha
      // left at 255.
      channels[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Color32{channels[0], channels[1], channels[2], channels[3]}.ToColor();
  }
  for (const NamedColor& named : kNamedColors) {
    if (EqualsIgnoringCase(value, named.name)) return named.value.ToColor();
  }
  return std::nullopt;
}

std::string RichText::PlainText(const std::vector<RichTextRun>& runs) {
  std::string out;
  // Applied tags never entered a run, so the result is the text as displayed, refused tags
  // included.
  for (const RichTextRun& run : runs) out += run.text;
  return out;
}

}  // namespace engine
