// Splits a text template into tokens. Two modes on a stack: text (the default) and template, entered by
// "{" and left by "?" or "}". In each mode the longest match wins, and on equal length the kind with the
// lower number; nothing is skipped, so a character no kind matches is reported and passed over.
#pragma once

#include <string_view>
#include <vector>

#include "core/text/template/af_error_sink.h"
#include "core/text/template/af_token.h"

namespace qylvane {

class AFLexer {
 public:
  enum class Mode { DEFAULT_MODE, TEMPLATE };

  AFLexer(std::string_view text, AFErrorSink& errors) : text_(text), errors_(errors) {}

  // Every token of the text in order, ending with one EndOfInput token.
  std::vector<AFToken> Tokenize();

 private:
  bool NextInText(AFToken& token);
  bool NextInTemplate(AFToken& token);
  bool StartsWith(std::string_view prefix) const { return text_.substr(pos_).starts_with(prefix); }

  std::string_view text_;
  AFErrorSink& errors_;
  size_t pos_ = 0;
  std::vector<Mode> modes_{Mode::DEFAULT_MODE};
};

}  // namespace qylvane
