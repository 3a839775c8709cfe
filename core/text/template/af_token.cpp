/*
 * Maps each token kind to a fixed name, which the parser puts into its "expected ..." messages, so
 * changing a name here changes the error text that callers log.
 */
#include "core/text/template/af_token.h"

namespace qylvane {

// The returned views point at string literals and stay valid for the whole run.
std::string_view ToString(AFTokenKind kind) {
  switch (kind) {
    case AFTokenKind::EndOfInput: return "<end of input>";
    case AFTokenKind::NOTEXT: return "NOTEXT";
    case AFTokenKind::NL: return "NL";
    case AFTokenKind::ADD: return "ADD";
    case AFTokenKind::PlainText: return "PlainText";
    case AFTokenKind::EscapeLC: return "EscapeLC";
    case AFTokenKind::EscapeRC: return "EscapeRC";
    case AFTokenKind::EscapeSemicolon: return "EscapeSemicolon";
    case AFTokenKind::EscapeBackslash: return "EscapeBackslash";
    case AFTokenKind::LC: return "LC";
    case AFTokenKind::RC: return "RC";
    case AFTokenKind::TextBreak: return "TextBreak";
    case AFTokenKind::Id: return "Id";
    case AFTokenKind::NumberLiteral: return "NumberLiteral";
    case AFTokenKind::LP: return "LP";
    case AFTokenKind::RP: return "RP";
    case AFTokenKind::QuestionMark: return "QuestionMark";
    case AFTokenKind::CloseTemplate: return "CloseTemplate";
    case AFTokenKind::NotOp: return "NotOp";
    case AFTokenKind::AndOp: return "AndOp";
    case AFTokenKind::OrOp: return "OrOp";
    case AFTokenKind::LTOp: return "LTOp";
    case AFTokenKind::GTOp: return "GTOp";
    case AFTokenKind::LEOp: return "LEOp";
    case AFTokenKind::GEOp: return "GEOp";
    case AFTokenKind::EquOp: return "EquOp";
    case AFTokenKind::NEqOp: return "NEqOp";
  }
  // Reached only by a number cast to the enum that matches no kind. The switch has no `default`,
  // so compilers that check enum switches can warn when a new kind lacks a name.
  return "?";
}

}  // namespace qylvane
