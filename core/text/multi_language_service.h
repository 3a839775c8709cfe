// The table from locale key ("system.error") to text, for the whole process (a runtime service). A text
// is plain, formatted with composite formatting when arguments are given, or a compiled text template
// that builds the text from its arguments. Tables are line-based key=value texts and are only ever
// added to: the later definition of a key wins.
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/text/system_language.h"
#include "core/text/template/af_compiler.h"
#include "core/text/text_value.h"

namespace qylvane {

class MultiLanguageService {
 public:
  struct Entry {
    std::optional<std::string> text;       // a plain text, or a template folded to constant text
    AFGetter getter;                       // a template that depends on its arguments
    bool reportedTooFewArguments = false;  // the getter's failure is logged once per definition
  };

  static MultiLanguageService& Current();

  // Adds every definition of a table text. A line whose template does not compile defines its key as
  // the empty text; a "{AF:" line with no "}" after its names is skipped. Both are logged.
  static void LoadText(std::string_view table);

  // Empty key: the empty text. Missing key: the key when `rollback` is not empty, else the empty text.
  // No arguments: the entry's text (none for a template that needs its arguments). With arguments: the
  // template's result, or the text through composite formatting. A template given fewer arguments than
  // it reads gives the empty text (logged once for the key's definition); a text that is not a valid
  // format gives the text unformatted and a log line.
  static std::optional<std::string> GetText(std::string_view key, std::string_view rollback = {},
                                            std::span<const TextValue> args = {});
  // GetText(key); a text that needs arguments reads as the empty text.
  static std::string GetLocaleText(std::string_view key);
  // GetText(key, rollback).
  static std::string GetLocaleText(std::string_view key, std::string_view rollback);
  // GetText(key, {}, args).
  static std::string FormatLocaleText(std::string_view key, std::span<const TextValue> args);
  static std::string FormatLocaleText(std::string_view key, std::initializer_list<TextValue> args) {
    return FormatLocaleText(key, std::span<const TextValue>(args.begin(), args.size()));
  }

  // "zh-Hans", "zh-Hant", "ja" or "en", from the reported language (LanguageSource).
  static std::string LanguageId();
  static std::string LanguageIdOf(SystemLanguage language);

  const std::map<std::string, Entry, std::less<>>& texts() const { return texts_; }

 private:
  void Define(std::string key, std::string_view value);

  std::map<std::string, Entry, std::less<>> texts_;
};

}  // namespace qylvane
