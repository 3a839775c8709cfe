/*
 * Walks the token list with one cursor, `index_`, that never moves past the end token. `ParseRoot`
 * and `ParseGroup` collect text runs and templates, `ParseTemplate` reads a condition through
 * `ParseExpr` and its branches through `ParseGroup`, and `ParseExpr` gets its operands from
 * `ParseOperand`. After an error the methods still return a node, so callers carry on without
 * testing for failure, and only the error sink tells whether the tree is usable. Templates and
 * expressions count their nesting in the same `depth_`.
 */
#include "core/text/template/af_parser.h"

#include <string>

namespace qylvane {

namespace {

// A higher number binds tighter, and 0 means the kind is no infix operator, which ends the loop in
// `ParseExpr`.
int InfixPrecedence(AFTokenKind kind) {
  switch (kind) {
    case AFTokenKind::LTOp:
    case AFTokenKind::GTOp:
    case AFTokenKind::LEOp:
    case AFTokenKind::GEOp:
    case AFTokenKind::EquOp:
    case AFTokenKind::NEqOp: return 6;
    case AFTokenKind::AndOp: return 5;
    case AFTokenKind::OrOp: return 4;
    default: return 0;
  }
}

// Depends on the numeric order of the enum: a kind numbered between NL (2) and EscapeBackslash (8)
// counts as text. NOTEXT (1) lies outside, so it ends a group.
bool IsTextElement(AFTokenKind kind) {
  int k = static_cast<int>(kind);
  return k >= static_cast<int>(AFTokenKind::NL) && k <= static_cast<int>(AFTokenKind::EscapeBackslash);
}

}  // namespace

// Adds an end token if the list lacks one, placed just after the last token's text. `Current` and
// `Consume` index without a bounds check and rely on it.
AFParser::AFParser(std::vector<AFToken> tokens, AFErrorSink& errors) : tokens_(std::move(tokens)), errors_(errors) {
  if (tokens_.empty() || tokens_.back().kind != AFTokenKind::EndOfInput) {
    size_t end = tokens_.empty() ? 0 : tokens_.back().position + tokens_.back().text.size();
    tokens_.push_back({AFTokenKind::EndOfInput, "", end});
  }
}

AFTokenKind AFParser::Peek(size_t ahead) const {
  size_t i = index_ + ahead;
  return i < tokens_.size() ? tokens_[i].kind : AFTokenKind::EndOfInput;
}

AFToken AFParser::Consume() {
  AFToken token = tokens_[index_];
  // The end token is never passed, so every lookahead stays inside the list.
  if (token.kind != AFTokenKind::EndOfInput) ++index_;
  return token;
}

void AFParser::ReportUnexpected(std::string_view wanted) {
  const AFToken& found = Current();
  std::string what = found.kind == AFTokenKind::EndOfInput ? std::string("end of input") : "'" + found.text + "'";
  errors_.Report(found.position, "expected " + std::string(wanted) + " but found " + what);
}

// With ")" wanted and "x )" ahead, the error is reported, "x" dropped and ")" returned. If the
// token after the stray one does not fit either, nothing is consumed and the caller goes on from
// the same place.
std::optional<AFToken> AFParser::Expect(AFTokenKind kind) {
  if (Peek() == kind) return Consume();
  ReportUnexpected(ToString(kind));
  // One stray token before the expected one is dropped; otherwise the expected token counts as missing.
  if (Peek(1) == kind) {
    Consume();
    return Consume();
  }
  return std::nullopt;
}

// A true result obliges the caller to lower `depth_` again; on false it was not raised, so the
// caller must leave it alone.
bool AFParser::EnterNested() {
  if (depth_ < kMaxDepth) {
    ++depth_;
    return true;
  }
  errors_.Report(Current().position, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
  // Nothing after this point can be trusted to parse within the limit; skip to the end.
  index_ = tokens_.size() - 1;
  return false;
}

bool AFParser::StartsGroupElement() const { return IsTextElement(Peek()) || Peek() == AFTokenKind::LC; }

AFRootNode AFParser::ParseRoot() {
  AFRootNode root;
  if (Peek() == AFTokenKind::EndOfInput) return root;
  root.group = std::make_unique<AFGroupNode>();
  // Each pass that does not end the loop consumes the offending token, so parsing always advances.
  // A bare ";" or "}" outside a conditional ends up here as an error.
  while (true) {
    while (StartsGroupElement()) {
      if (Peek() == AFTokenKind::LC)
        root.group->elements.push_back({ParseTemplate()});
      else
        root.group->elements.push_back({ParseText()});
    }
    if (Peek() == AFTokenKind::EndOfInput) break;
    ReportUnexpected("text, an escape or '{'");
    Consume();
  }
  return root;
}

std::unique_ptr<AFGroupNode> AFParser::ParseGroup() {
  auto group = std::make_unique<AFGroupNode>();
  // An empty branch, as in "{a?;b}", is an error but consumes nothing, so the caller still finds
  // the ";" or "}".
  if (!StartsGroupElement()) ReportUnexpected("text or a template");
  while (StartsGroupElement()) {
    if (Peek() == AFTokenKind::LC)
      group->elements.push_back({ParseTemplate()});
    else
      group->elements.push_back({ParseText()});
  }
  return group;
}

AFTextNode AFParser::ParseText() {
  AFTextNode text;
  while (IsTextElement(Peek())) text.elements.push_back(Consume());
  return text;
}

AFTemplateNode AFParser::ParseTemplate() {
  AFTemplateNode node;
  // The LC is not consumed on this path, but `EnterNested` has already moved to the end token, so
  // the calling loop stops.
  if (!EnterNested()) return node;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  Consume();  // LC
  // Two tokens of lookahead separate the insertion "{a}" from a condition that starts with a name,
  // such as "{a?b}".
  if (Peek() == AFTokenKind::Id && Peek(1) == AFTokenKind::CloseTemplate) {
    node.id = Consume();
    Consume();
    return node;
  }
  node.expr = ParseExpr(1);
  if (Peek() == AFTokenKind::CloseTemplate) {
    // An expression closed without "?": the text after it is plain text again, so the template ends here.
    ReportUnexpected(ToString(AFTokenKind::QuestionMark));
    Consume();
    return node;
  }
  Expect(AFTokenKind::QuestionMark);
  node.first = ParseGroup();
  if (Peek() == AFTokenKind::TextBreak) {
    node.textBreak = Consume();
    node.second = ParseGroup();
  }
  Expect(AFTokenKind::RC);
  return node;
}

// Takes only operators of at least `minimumPrecedence`. In "a|b&c" the "|" (4) asks for a right
// side of at least 5, which takes in "b&c". In "a&b&c" the first "&" (5) asks for 6, gets just
// "b", and the loop then makes "a&b" the left operand of the second "&".
std::unique_ptr<AFExprNode> AFParser::ParseExpr(int minimumPrecedence) {
  auto left = ParseOperand();
  // Each operator applied here deepens the tree on the left, so it counts towards the nesting limit.
  int added = 0;
  while (true) {
    int precedence = InfixPrecedence(Peek());
    if (precedence == 0 || precedence < minimumPrecedence) break;
    if (!EnterNested()) break;
    ++added;
    auto node = std::make_unique<AFExprNode>();
    node->token = Consume();
    node->operands.push_back(std::move(left));
    // Left-associative: the right side takes only operators that bind tighter.
    node->operands.push_back(ParseExpr(precedence + 1));
    left = std::move(node);
  }
  // The levels are given back together, after the loop, because every operator taken leaves the
  // tree one level deeper than before.
  depth_ -= added;
  return left;
}

std::unique_ptr<AFExprNode> AFParser::ParseOperand() {
  auto node = std::make_unique<AFExprNode>();
  if (!EnterNested()) return node;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{depth_};
  switch (Peek()) {
    case AFTokenKind::NotOp:
      // The operand comes from `ParseOperand`, not `ParseExpr`, so "!a=1" means "(!a)=1".
      node->token = Consume();
      node->operands.push_back(ParseOperand());
      break;
    case AFTokenKind::LP:
      node->token = Consume();
      node->operands.push_back(ParseExpr(1));
      Expect(AFTokenKind::RP);
      break;
    case AFTokenKind::Id:
    case AFTokenKind::NumberLiteral: node->token = Consume(); break;
    // The unexpected token stays in place for the caller. The node keeps the kind EndOfInput and
    // only gets a position.
    default:
      ReportUnexpected("an expression");
      node->token.position = Current().position;
      break;
  }
  return node;
}

}  // namespace qylvane
