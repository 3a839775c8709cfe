// One token of the text-template language: its kind (numbered as the parse tree and the compiler
// use them), the characters it matched and where it starts in the template text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qylvane {

enum class AFTokenKind : int {
  EndOfInput = -1,
  // Text mode.
  NOTEXT = 1,
  NL = 2,
  ADD = 3,
  PlainText = 4,
  EscapeLC = 5,
  EscapeRC = 6,
  EscapeSemicolon = 7,
  EscapeBackslash = 8,
  LC = 9,
  RC = 10,
  TextBreak = 11,
  // Template mode.
  Id = 12,
  NumberLiteral = 13,
  LP = 14,
  RP = 15,
  QuestionMark = 16,
  CloseTemplate = 17,
  NotOp = 18,
  AndOp = 19,
  OrOp = 20,
  LTOp = 21,
  GTOp = 22,
  LEOp = 23,
  GEOp = 24,
  EquOp = 25,
  NEqOp = 26,
};

struct AFToken {
  AFTokenKind kind = AFTokenKind::EndOfInput;
  std::string text;
  size_t position = 0;  // byte offset in the template text
};

// The kind's name as the token table writes it ("PlainText", "LEOp", "<end of input>").
std::string_view ToString(AFTokenKind kind);

}  // namespace qylvane
