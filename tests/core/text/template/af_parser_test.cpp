/*
 * Runs template text through the lexer and the parser and compares the resulting tree, printed as
 * a string, with the expected one. Both stages report into one error sink, so a syntax error test
 * passes whichever of them objects. The tables fix operator grouping and the inputs that must be
 * refused. The last tests check that parsing continues after an error and that very deep nesting
 * ends in an error.
 */
#include "core/text/template/af_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/template/af_lexer.h"

namespace qylvane {
namespace {

using K = AFTokenKind;

std::string Show(const AFGroupNode& group);

// Each two-sided operator is printed in its own brackets, so the string shows how the parser
// grouped the operands, even where the template has no brackets.
std::string Show(const AFExprNode& expr) {
  switch (expr.token.kind) {
    case K::Id:
    case K::NumberLiteral: return expr.token.text;
    // Brackets from the template are not printed themselves. "(a|b)&c" shows as "((a | b) & c)"
    // only because of its two operators.
    case K::LP: return Show(*expr.operands.at(0));
    case K::NotOp: return "!" + Show(*expr.operands.at(0));
    default: return "(" + Show(*expr.operands.at(0)) + " " + expr.token.text + " " + Show(*expr.operands.at(1)) + ")";
  }
}

// Texts as "[...]", insertions as "<n>", conditionals as "<expr ? group ; group>".
std::string Show(const AFGroupNode& group) {
  std::string out;
  for (const AFGroupElementNode& element : group.elements) {
    if (auto* text = std::get_if<AFTextNode>(&element.content)) {
      out += "[";
      // The token's source text is used, so an escape shows with its backslash and "{NL}" as
      // written; neither is resolved at this stage.
      for (const AFToken& token : text->elements) out += token.text;
      out += "]";
      continue;
    }
    const auto& node = std::get<AFTemplateNode>(element.content);
    if (node.IsInsertion()) {
      out += "<" + node.id.text + ">";
      continue;
    }
    out += "<" + Show(*node.expr) + " ? " + Show(*node.first);
    // The second group is optional, and its pointer is null when the template has no ";" part.
    if (node.second) out += " ; " + Show(*node.second);
    out += ">";
  }
  return out;
}

struct Parsed {
  std::string tree;
  size_t errors = 0;
};

Parsed Parse(std::string_view text) {
  AFErrorSink sink;
  AFLexer lexer(text, sink);
  AFParser parser(lexer.Tokenize(), sink);
  AFRootNode root = parser.ParseRoot();
  Parsed parsed;
  parsed.errors = sink.errors.size();
  // The tree is printed only for input without errors, since a faulty one may lack nodes that Show
  // reads. An empty tree can therefore also mean failure, which is why the error count is checked
  // as well.
  if (parsed.errors == 0) parsed.tree = root.group ? Show(*root.group) : "";
  return parsed;
}

struct TreeCase {
  const char* text;
  const char* tree;
};

class Grouping : public testing::TestWithParam<TreeCase> {};

TEST_P(Grouping, TextParsesToThisTree) {
  Parsed parsed = Parse(GetParam().text);
  EXPECT_EQ(parsed.errors, 0u);
  EXPECT_EQ(parsed.tree, GetParam().tree);
}

// From loosest to tightest the operators are "|", "&", the comparisons and "!". Equal ones group
// from the left, so "a|b|c" is "((a | b) | c)", and "!n<1" negates n alone unless brackets say
// otherwise.
INSTANTIATE_TEST_SUITE_P(
    AFParser, Grouping,
    testing::Values(TreeCase{"", ""}, TreeCase{"Hello", "[Hello]"}, TreeCase{"{n} item", "<n>[ item]"},
                    TreeCase{"{n>1?s}", "<(n > 1) ? [s]>"}, TreeCase{"{n=1?one;many}", "<(n = 1) ? [one] ; [many]>"},
                    TreeCase{"{a&b|c?x}", "<((a & b) | c) ? [x]>"}, TreeCase{"{a|b&c?x}", "<(a | (b & c)) ? [x]>"},
                    TreeCase{"{a<b=c?x}", "<((a < b) = c) ? [x]>"}, TreeCase{"{a|b|c?x}", "<((a | b) | c) ? [x]>"},
                    TreeCase{"{a&b<c?x}", "<(a & (b < c)) ? [x]>"}, TreeCase{"{!n<1?x}", "<(!n < 1) ? [x]>"},
                    TreeCase{"{!(n<1)?x}", "<!(n < 1) ? [x]>"}, TreeCase{"{!!n?x}", "<!!n ? [x]>"},
                    TreeCase{"{(a|b)&c?x}", "<((a | b) & c) ? [x]>"},
                    TreeCase{"{s?Hi {s}!;Hi!}", "<s ? [Hi ]<s>[!] ; [Hi!]>"},
                    TreeCase{"{a?{b?x;y};z}", "<a ? <b ? [x] ; [y]> ; [z]>"}, TreeCase{"{a?{NL}}", "<a ? [{NL}]>"},
                    TreeCase{"x\\;y\\}", "[x\\;y\\}]"}));

class SyntaxErrors : public testing::TestWithParam<const char*> {};

TEST_P(SyntaxErrors, TextIsReportedAsAnError) { EXPECT_GT(Parse(GetParam()).errors, 0u) << GetParam(); }

// Groups may not be empty, a condition takes at most two of them, and each brace must have its
// partner. The lexer knows "{NOTEXT}", but the parser accepts it neither at the top level nor in a
// group.
INSTANTIATE_TEST_SUITE_P(AFParser, SyntaxErrors,
                         testing::Values("{n>1}", "{n?}", "{n?x;}", "{n?a;b;c}", "{?x}", "{n?x", "{n", "{}", "a;b",
                                         "a}b", "{NOTEXT}", "{n?{NOTEXT}}", "{a b?x}", "{(a?x}", "{a)?x}", "{a<?x}",
                                         "{a!?x}", "{n?x}}", "{n?x;y"));

TEST(AFParser, ParsingGoesOnAfterAnErrorAndReportsTheLaterOnesToo) {
  // The stray ";" and "}" at the top level and the missing group are three separate faults.
  EXPECT_EQ(Parse("a;b}c{n?}").errors, 3u);
}

TEST(AFParser, NestingBeyondTheLimitIsAnErrorNotAStackOverflow) {
  std::string deep(200000, '(');
  EXPECT_GT(Parse("{" + deep + "a?x}").errors, 0u);
  std::string chain = "{a";
  // Comparisons group from the left, so each further "<a" puts the tree one level deeper without
  // any brackets. This chain and the run of "!" below are otherwise well formed, so it is the
  // limit that makes them errors.
  for (int i = 0; i < 100000; ++i) chain += "<a";
  EXPECT_GT(Parse(chain + "?x}").errors, 0u);
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "{a?";
  EXPECT_GT(Parse(nested).errors, 0u);
  std::string nots(100000, '!');
  EXPECT_GT(Parse("{" + nots + "a?x}").errors, 0u);
  // Well inside the limit, nesting is fine.
  EXPECT_EQ(Parse("{((((a))))?{b?{c?x}}}").errors, 0u);
}

}  // namespace
}  // namespace qylvane
