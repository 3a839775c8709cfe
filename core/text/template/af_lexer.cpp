/*
 * Reads the text once from left to right, with `pos_` as the cursor all methods share. `Tokenize`
 * calls the scanner for the mode on top of the stack; the scanner sets the token's kind and moves
 * `pos_` past the match, and `Tokenize` then cuts the token's text from between the old and new
 * positions. A scanner that matches nothing must return false with `pos_` unmoved, because the
 * error path reports and skips from there.
 */
#include "core/text/template/af_lexer.h"

#include <string>

namespace qylvane {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsPlainTextChar(char c) { return c != ';' && c != '\\' && c != '{' && c != '}'; }

}  // namespace

std::vector<AFToken> AFLexer::Tokenize() {
  std::vector<AFToken> tokens;
  while (pos_ < text_.size()) {
    AFToken token;
    token.position = pos_;
    // The stack is never empty here: only the template scanner pops, and it runs only while a
    // pushed TEMPLATE is on top.
    bool matched = modes_.back() == Mode::DEFAULT_MODE ? NextInText(token) : NextInTemplate(token);
    if (matched) {
      token.text = std::string(text_.substr(token.position, pos_ - token.position));
      tokens.push_back(std::move(token));
    } else {
      // No kind matches here: report the character (all bytes of it) and go on with the next one.
      size_t end = pos_ + 1;
      while (end < text_.size() && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) ++end;
      // UTF-8 continuation bytes have the form 10xxxxxx, hence the mask: for "é" (C3 A9) `end`
      // lands two bytes on, and both bytes make one report.
      errors_.Report(pos_, "unexpected character '" + std::string(text_.substr(pos_, end - pos_)) + "'");
      pos_ = end;
    }
  }
  tokens.push_back({AFTokenKind::EndOfInput, "", text_.size()});
  return tokens;
}

bool AFLexer::NextInText(AFToken& token) {
  char c = text_[pos_];
  if (c == '{') {
    // The three brace words are longer than a lone "{", so they win over entering a template.
    if (StartsWith("{NOTEXT}")) {
      token.kind = AFTokenKind::NOTEXT;
      pos_ += 8;
    } else if (StartsWith("{NL}")) {
      token.kind = AFTokenKind::NL;
      pos_ += 4;
    } else if (StartsWith("{+}")) {
      token.kind = AFTokenKind::ADD;
      pos_ += 3;
    } else {
      token.kind = AFTokenKind::LC;
      pos_ += 1;
      // "{a?b}" gives LC, Id, QuestionMark, PlainText, RC: the "?" pops the mode pushed here, so
      // the branch text and its "}" are read in text mode.
      modes_.push_back(Mode::TEMPLATE);
    }
    return true;
  }
  if (c == '\\') {
    // On a bad escape only the backslash is reported and skipped; the character after it is then
    // read as ordinary input.
    if (pos_ + 1 >= text_.size()) return false;
    switch (text_[pos_ + 1]) {
      case '{': token.kind = AFTokenKind::EscapeLC; break;
      case '}': token.kind = AFTokenKind::EscapeRC; break;
      case ';': token.kind = AFTokenKind::EscapeSemicolon; break;
      case '\\': token.kind = AFTokenKind::EscapeBackslash; break;
      default: return false;
    }
    pos_ += 2;
    return true;
  }
  if (c == '}') {
    token.kind = AFTokenKind::RC;
    ++pos_;
    return true;
  }
  if (c == ';') {
    token.kind = AFTokenKind::TextBreak;
    ++pos_;
    return true;
  }
  token.kind = AFTokenKind::PlainText;
  while (pos_ < text_.size() && IsPlainTextChar(text_[pos_])) ++pos_;
  return true;
}

bool AFLexer::NextInTemplate(AFToken& token) {
  char c = text_[pos_];
  auto single = [&](AFTokenKind kind) {
    token.kind = kind;
    ++pos_;
    return true;
  };
  auto oneOrTwo = [&](AFTokenKind one, AFTokenKind withEquals) {
    bool two = pos_ + 1 < text_.size() && text_[pos_ + 1] == '=';
    token.kind = two ? withEquals : one;
    pos_ += two ? 2 : 1;
    return true;
  };
  // Names hold ASCII letters only, so "a1" becomes Id "a" followed by NumberLiteral "1".
  if (IsAsciiLetter(c)) {
    token.kind = AFTokenKind::Id;
    while (pos_ < text_.size() && IsAsciiLetter(text_[pos_])) ++pos_;
    return true;
  }
  // There is no minus operator, so "-" can only start a literal. "-1.5" is one token; "1." gives
  // "1" and then an unexpected ".".
  if (IsDigit(c) || c == '-') {
    size_t end = pos_ + (c == '-' ? 1 : 0);
    size_t digitsStart = end;
    while (end < text_.size() && IsDigit(text_[end])) ++end;
    if (end == digitsStart) return false;  // a "-" without digits
    // The fraction belongs to the literal only with at least one digit after the point.
    if (end + 1 < text_.size() && text_[end] == '.' && IsDigit(text_[end + 1])) {
      end += 1;
      while (end < text_.size() && IsDigit(text_[end])) ++end;
    }
    token.kind = AFTokenKind::NumberLiteral;
    pos_ = end;
    return true;
  }
  switch (c) {
    case '(': return single(AFTokenKind::LP);
    case ')': return single(AFTokenKind::RP);
    case '?': modes_.pop_back(); return single(AFTokenKind::QuestionMark);
    case '}': modes_.pop_back(); return single(AFTokenKind::CloseTemplate);
    case '!': return oneOrTwo(AFTokenKind::NotOp, AFTokenKind::NEqOp);
    case '&': return single(AFTokenKind::AndOp);
    case '|': return single(AFTokenKind::OrOp);
    case '<': return oneOrTwo(AFTokenKind::LTOp, AFTokenKind::LEOp);
    case '>': return oneOrTwo(AFTokenKind::GTOp, AFTokenKind::GEOp);
    // Equality is a single "="; "==" comes out as two EquOp tokens.
    case '=': return single(AFTokenKind::EquOp);
    default: return false;
  }
}

}  // namespace qylvane
