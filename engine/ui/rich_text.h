// Rich-text markup of UI texts: `<size=N>`…`</size>` and `<color=#RRGGBB>`, `<color=#RRGGBBAA>` or
// `<color=name>`…`</color>`, nested, turned into runs of text with one size and colour each. Like a
// typical UI text, a tag it does not understand stays in the text as typed, and a closing tag with
// nothing open is dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct RichTextRun {
  std::string text;
  float size = 0.0f;
  Color color;

  bool operator==(const RichTextRun&) const = default;
};

class RichText {
 public:
  // Runs in order; neighbours of the same style are merged and empty runs left out. Each closing tag
  // ends the innermost open tag of its own kind, so sizes and colours may cross.
  static std::vector<RichTextRun> Parse(std::string_view text, float baseSize, Color baseColor);
  // One run in the base style: for texts that do not support rich text.
  static std::vector<RichTextRun> Plain(std::string_view text, float baseSize, Color baseColor);
  // "#RRGGBB" (opaque), "#RRGGBBAA" or a colour name (red, green, blue, white, black, yellow, cyan,
  // magenta, grey, orange, …; any letter case).
  static std::optional<Color> ParseColor(std::string_view value);
  // What the runs show, without markup.
  static std::string PlainText(const std::vector<RichTextRun>& runs);
};

}  // namespace engine
