/*
 * Parses key=value tables into entries and answers text lookups from them, all on the one instance
 * the runtime holds. LoadText cuts a table into lines and passes each key and value to Define,
 * which stores plain text, the constant result of a template, or a getter that builds the text
 * later. GetText reads the stored entry, and the GetLocaleText and FormatLocaleText functions wrap
 * it, turning "no text" into an empty string.
 */
#include "core/text/multi_language_service.h"

#include <vector>

#include "core/text/composite_format.h"
#include "core/text/language_source.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane {
namespace {

constexpr std::string_view kTemplatePrefix = "{AF:";

// The search goes on after the inserted text, so a replacement is not scanned again. `from` must
// not be empty, since an empty one matches at every position.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// Line ends are not listed because LoadText has already removed '\r' and split at '\n'.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Splits at each comma and keeps empty pieces and spaces: "a,b" gives "a" and "b", and an empty
// list gives one empty name. The index of a name here is the index of its argument later.
std::vector<std::string> SplitNames(std::string_view names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t comma = names.find(',', start);
    out.emplace_back(names.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return out;
    start = comma + 1;
  }
}

}  // namespace

MultiLanguageService& MultiLanguageService::Current() { return engine::Runtime::Current().Get<MultiLanguageService>(); }

void MultiLanguageService::LoadText(std::string_view table) {
  MultiLanguageService& service = Current();
  std::string text(table);
  // Tables with CRLF line ends would otherwise leave a '\r' at the end of every value.
  std::erase(text, '\r');
  size_t start = 0;
  // `line` and `key` are views into `text`, which has to stay unchanged during the loop. When the
  // last line has no '\n', `end` becomes the size and `start` the size plus one, which ends the
  // loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + 1;

    while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
    if (line.starts_with('#')) continue;
    // Only the first '=' separates: "a = b=c" gives the key "a" and the value " b=c". The value
    // keeps its spaces, while those around the key are dropped.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    while (!key.empty() && IsSpace(key.back())) key.remove_suffix(1);
    service.Define(std::string(key), line.substr(eq + 1));
  }
}

// Stores a new Entry over the old one instead of editing it, so a redefined key loses its earlier
// text or getter, and its too-few-arguments error can be logged again.
void MultiLanguageService::Define(std::string key, std::string_view value) {
  Entry entry;
  if (!value.starts_with(kTemplatePrefix)) {
    std::string plain(value);
    // The markers are replaced once, at load time. Placeholders for composite formatting stay in
    // the text until GetText receives arguments.
    ReplaceAll(plain, "{NL}", "\n");
    ReplaceAll(plain, "{+}", "+");
    ReplaceAll(plain, "{NOTEXT}", "");
    entry.text = std::move(plain);
    texts_[std::move(key)] = std::move(entry);
    return;
  }

  const std::string_view rest = value.substr(kTemplatePrefix.size());
  const size_t close = rest.find('}');
  if (close == std::string_view::npos) {
    // Skipped, so that an earlier definition (the rollback language's) still shows.
    engine::Log::Error("Locale text '" + key +
                       "' is not a template: no '}' after its argument names; the line is skipped");
    return;
  } else {
    const std::vector<std::string> names = SplitNames(rest.substr(0, close));
    AFCompileResult compiled = AFCompiler::Compile(rest.substr(close + 1), names);
    if (!compiled.ok) {
      // Players see nothing rather than the template's source.
      engine::Log::Error("Locale text '" + key + "' does not compile: " + compiled.ErrorText());
      entry.text = std::string();
    } else if (compiled.IsConstant()) {
      entry.text = std::move(compiled.result);
    } else {
      entry.getter = std::move(compiled.resultGetter);
    }
  }
  texts_[std::move(key)] = std::move(entry);
}

std::optional<std::string> MultiLanguageService::GetText(std::string_view key, std::string_view rollback,
                                                         std::span<const TextValue> args) {
  if (key.empty()) return std::string();
  auto& texts = Current().texts_;
  const auto it = texts.find(key);
  if (it == texts.end()) return rollback.empty() ? std::string() : std::string(key);
  Entry& entry = it->second;
  // A template that needs arguments has no text, so the caller gets nullopt here rather than an
  // empty string.
  if (args.empty()) return entry.text;

  if (entry.getter) {
    if (std::optional<std::string> built = entry.getter(args)) return built;
    // Once per definition: a label asks for its text every frame.
    if (!entry.reportedTooFewArguments) {
      entry.reportedTooFewArguments = true;
      engine::Log::Error("Locale text '" + std::string(key) + "' could not be built from " +
                         std::to_string(args.size()) + " arguments");
    }
    return std::string();
  }
  if (!entry.text) return std::nullopt;
  engine::Result<std::string> formatted = CompositeFormat::Format(*entry.text, args);
  if (!formatted) {
    engine::Log::Error("Locale text '" + std::string(key) + "' is not a valid format: " + formatted.error());
    return entry.text;
  }
  return std::move(formatted).value();
}

std::string MultiLanguageService::GetLocaleText(std::string_view key) { return GetText(key).value_or(""); }

std::string MultiLanguageService::GetLocaleText(std::string_view key, std::string_view rollback) {
  return GetText(key, rollback).value_or("");
}

std::string MultiLanguageService::FormatLocaleText(std::string_view key, std::span<const TextValue> args) {
  return GetText(key, {}, args).value_or("");
}

// Languages without tables of their own, Unknown included, share "en".
std::string MultiLanguageService::LanguageIdOf(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return "zh-Hans";
    case SystemLanguage::ChineseTraditional: return "zh-Hant";
    case SystemLanguage::Japanese: return "ja";
    default: return "en";
  }
}

std::string MultiLanguageService::LanguageId() { return LanguageIdOf(LanguageSource::Current().Language()); }

}  // namespace qylvane
