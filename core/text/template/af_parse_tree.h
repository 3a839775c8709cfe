// The parse tree of a text template: one node per rule application (root, group, group element, text,
// template, expression), children in order. A tree built from a text with errors is incomplete and is
// never compiled.
#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "core/text/template/af_token.h"

namespace qylvane {

struct AFGroupNode;

// `NotOp` operand, `LP` inner expression, an `Id` or `NumberLiteral` leaf, or an infix operator with
// its two operands. `token` is the operator or the literal; a node made in error recovery is empty.
struct AFExprNode {
  AFToken token;
  std::vector<std::unique_ptr<AFExprNode>> operands;
};

// The text elements are the tokens of kinds `NL` to `EscapeBackslash`.
struct AFTextNode {
  std::vector<AFToken> elements;
};

// An insertion holds `id`; a conditional holds `expr`, `first`, and with a `textBreak` also `second`.
// A token that is not there has the kind EndOfInput.
struct AFTemplateNode {
  AFToken id;
  std::unique_ptr<AFExprNode> expr;
  std::unique_ptr<AFGroupNode> first;
  AFToken textBreak;
  std::unique_ptr<AFGroupNode> second;

  bool IsInsertion() const { return id.kind == AFTokenKind::Id; }
  bool HasSecondGroup() const { return textBreak.kind == AFTokenKind::TextBreak; }
};

struct AFGroupElementNode {
  std::variant<AFTextNode, AFTemplateNode> content;
};

struct AFGroupNode {
  std::vector<AFGroupElementNode> elements;
};

struct AFRootNode {
  std::unique_ptr<AFGroupNode> group;  // none for an empty text
};

}  // namespace qylvane
