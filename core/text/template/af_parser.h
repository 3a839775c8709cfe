// Builds the parse tree of a text template from its tokens, by recursive descent over the template
// grammar, with precedence climbing for the infix operators (comparisons over "&" over "|", all
// left-associative; "!" binds tighter than any of them). Syntax errors go to the error sink and
// parsing goes on, so every fault of a text is reported.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text/template/af_error_sink.h"
#include "core/text/template/af_parse_tree.h"
#include "core/text/template/af_token.h"

namespace qylvane {

class AFParser {
 public:
  // Templates and expressions nest no deeper than this; deeper (downloaded) text is an error rather
  // than a stack overflow.
  static constexpr int kMaxDepth = 100;

  // `tokens` ends with an EndOfInput token, as `AFLexer::Tokenize` gives them.
  AFParser(std::vector<AFToken> tokens, AFErrorSink& errors);

  AFRootNode ParseRoot();

 private:
  const AFToken& Current() const { return tokens_[index_]; }
  AFTokenKind Peek(size_t ahead = 0) const;
  AFToken Consume();
  std::optional<AFToken> Expect(AFTokenKind kind);
  void ReportUnexpected(std::string_view wanted);

  bool StartsGroupElement() const;
  std::unique_ptr<AFGroupNode> ParseGroup();
  AFTextNode ParseText();
  AFTemplateNode ParseTemplate();
  std::unique_ptr<AFExprNode> ParseExpr(int minimumPrecedence);
  std::unique_ptr<AFExprNode> ParseOperand();

  bool EnterNested();

  std::vector<AFToken> tokens_;
  AFErrorSink& errors_;
  size_t index_ = 0;
  int depth_ = 0;
};

}  // namespace qylvane
