/*
 * Turns template text into tokens and checks their kinds and exact texts. The lexer switches
 * between plain text and the inside of braces, so the same character can give different tokens in
 * the two modes. The tables compare whole token sequences written as one string, and the last
 * tests look at the reported errors, their positions and how lexing continues after them.
 */
#include "core/text/template/af_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qylvane {
namespace {

using K = AFTokenKind;

// "Kind:text Kind:text ..." without the end token, or "error" when the lexer reported anything.
std::string Lex(std::string_view text) {
  AFErrorSink sink;
  auto tokens = AFLexer(text, sink).Tokenize();
  std::string out;
  for (const AFToken& token : tokens) {
    // The end token is left out, so the expected strings need not repeat it and empty text gives
    // an empty string.
    if (token.kind == K::EndOfInput) break;
    if (!out.empty()) out += ' ';
    out += std::string(ToString(token.kind)) + ":" + token.text;
  }
  return sink.HasErrors() ? "error" : out;
}

struct LexCase {
  const char* text;
  const char* tokens;
};

class TokenTable : public testing::TestWithParam<LexCase> {};

TEST_P(TokenTable, TextLexesToTheseTokens) { EXPECT_EQ(Lex(GetParam().text), GetParam().tokens); }

// A closing brace depends on the mode: right after a name it is CloseTemplate, while after "?" the
// lexer reads text and the brace is RC. Two-character operators win over their first character, so
// "<=" is one token, yet the "!" before e stands alone.
INSTANTIATE_TEST_SUITE_P(
    AFLexer, TokenTable,
    testing::Values(
        LexCase{"Hello", "PlainText:Hello"}, LexCase{"a\\;b", "PlainText:a EscapeSemicolon:\\; PlainText:b"},
        LexCase{"\\{\\}\\\\", "EscapeLC:\\{ EscapeRC:\\} EscapeBackslash:\\\\"},
        LexCase{"{n}", "LC:{ Id:n CloseTemplate:}"},
        LexCase{"{n>1?s}", "LC:{ Id:n GTOp:> NumberLiteral:1 QuestionMark:? PlainText:s RC:}"},
        // The brace words are longer than "{" and so are never an insertion.
        LexCase{"a{NL}b{+}1{NOTEXT}", "PlainText:a NL:{NL} PlainText:b ADD:{+} PlainText:1 NOTEXT:{NOTEXT}"},
        LexCase{"{NLx}", "LC:{ Id:NLx CloseTemplate:}"},
        LexCase{"{a<=b>=c!=d!e?x}",
                "LC:{ Id:a LEOp:<= Id:b GEOp:>= Id:c NEqOp:!= Id:d NotOp:! Id:e QuestionMark:? PlainText:x RC:}"},
        LexCase{"{(a&b)|c=-1.25<2?x}",
                "LC:{ LP:( Id:a AndOp:& Id:b RP:) OrOp:| Id:c EquOp:= NumberLiteral:-1.25 LTOp:< "
                "NumberLiteral:2 QuestionMark:? PlainText:x RC:}"},
        // Letters and digits are separate kinds: no mixed names.
        LexCase{"{ab12?x}", "LC:{ Id:ab NumberLiteral:12 QuestionMark:? PlainText:x RC:}"},
        // After "?" the lexer is back in text mode; an inner "{" enters template mode again.
        LexCase{"{a?x{b}y;z}",
                "LC:{ Id:a QuestionMark:? PlainText:x LC:{ Id:b CloseTemplate:} PlainText:y TextBreak:; "
                "PlainText:z RC:}"},
        LexCase{"a;b}c", "PlainText:a TextBreak:; PlainText:b RC:} PlainText:c"},
        LexCase{"日本語 ok", "PlainText:日本語 ok"}));

class LexicalErrors : public testing::TestWithParam<const char*> {};

TEST_P(LexicalErrors, TextIsReportedAsAnError) { EXPECT_EQ(Lex(GetParam()), "error") << GetParam(); }

// Blanks, commas and dots do not belong inside braces. A backslash must be followed by a character
// that can be escaped, a minus or a decimal point needs digits after it, and the brace words are
// not accepted inside a template.
INSTANTIATE_TEST_SUITE_P(AFLexer, LexicalErrors,
                         testing::Values("{ n }", "{a,b}", "\\n", "end\\", "{1.?x}", "{-?x}", "{{NL}?x}",
                                         "{{NOTEXT}?x}", "{a.b?x}"));

TEST(AFLexer, AnUnmatchedCharacterIsReportedAndLexingGoesOn) {
  AFErrorSink sink;
  auto tokens = AFLexer("{ n,m}", sink).Tokenize();
  // Positions count from 0: the blank is at 1 and the comma at 3. Both are skipped, and the names
  // around them still become tokens.
  ASSERT_EQ(sink.errors.size(), 2u);
  EXPECT_EQ(sink.errors[0].position, 1u);
  EXPECT_EQ(sink.errors[1].position, 3u);
  std::vector<K> kinds;
  for (const AFToken& token : tokens) kinds.push_back(token.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::LC, K::Id, K::Id, K::CloseTemplate, K::EndOfInput}));
}

TEST(AFLexer, ANonAsciiCharacterInsideBracesIsOneError) {
  AFErrorSink sink;
  AFLexer("{n日?x}", sink).Tokenize();
  // The character takes three bytes in UTF-8. It must be reported once and quoted whole, not once
  // for each byte.
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_EQ(sink.errors[0].message, "unexpected character '日'");
}

}  // namespace
}  // namespace qylvane
