// One step of typing into a focused text field: committed text (already composed by the platform's
// input method, UTF-8) or an editing key. The input system hands them to whichever field has focus.
#pragma once

#include <string>
#include <utility>

namespace engine {

struct TextEdit {
  enum class Kind { Insert, Backspace, Delete, Left, Right, Home, End, Submit };

  Kind kind = Kind::Insert;
  // Insert only.
  std::string text;

  static TextEdit Typed(std::string text) { return {Kind::Insert, std::move(text)}; }
  static TextEdit Key(Kind kind) { return {kind, {}}; }
};

}  // namespace engine
