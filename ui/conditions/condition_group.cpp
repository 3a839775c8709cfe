/*
 * Evaluates conditions set up as data: a group matches when at least one of its all-of lists does,
 * and each condition tests one value or compares two. A value's source decides its natural type;
 * the three getters read a source of their own type directly and convert from the others. Literal
 * strings and the keys of saved values first pass through `ProcessString`, which fills "{name}"
 * placeholders from the save store or the user id. Sources are read anew at each evaluation, so a
 * result reflects the store and the services at that moment.
 */
#include "ui/conditions/condition_group.h"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/core/log.h"
#include "engine/text/number_format.h"
#include "ui/conditions/ui_game_services.h"

namespace qylvane {

namespace {

using Value = ConditionGroup::ConditionValue;
using Source = Value::SourceType;
using Type = Value::ValueType;
using Op = ConditionGroup::Condition::ConditionType;

// Falls back to an empty text when the load yields no value, so such a placeholder simply
// vanishes.
std::string StoredString(std::string_view key) {
  return SaveManagement::Current().LoadString(key, std::string()).value_or(std::string());
}

// Calls a service hook, or gives `fallback` when the hook is unset. The fallback's type is also
// the result type, so it must be one the hook's answer converts to.
template <class R, class F, class... A>
R Ask(const F& hook, R fallback, A&&... args) {
  return hook ? hook(std::forward<A>(args)...) : fallback;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An ordering operand: String-typed operands must parse.
std::optional<float> OrderingOperand(const Value& v) {
  // Text that does not parse gives no operand and the ordering fails, whereas `NumberValue` would
  // read it as 0.
  if (v.Type() == Type::String) return ConditionGroup::ParseNumber(v.StringValue());
  return v.NumberValue();
}

// Equal types compare directly, and two unknown ones are unequal. If one side is Boolean, both are
// read as booleans: true equals the number 2 and also the text "False", which is not empty.
// Between a number and a text, the text is parsed: "1,000" equals 1000, and text that does not
// parse equals no number.
bool Equal(const Value& a, const Value& b) {
  const Type ta = a.Type();
  const Type tb = b.Type();
  if (ta == tb) {
    switch (ta) {
      case Type::Boolean: return a.BooleanValue() == b.BooleanValue();
      case Type::Number: return a.NumberValue() == b.NumberValue();
      case Type::String: return a.StringValue() == b.StringValue();
      default: return false;
    }
  }
  if (ta == Type::Boolean || tb == Type::Boolean) return a.BooleanValue() == b.BooleanValue();
  if (ta == Type::Number) {
    const auto parsed = ConditionGroup::ParseNumber(b.StringValue());
    return parsed && a.NumberValue() == *parsed;
  }
  const auto parsed = ConditionGroup::ParseNumber(a.StringValue());
  return parsed && *parsed == b.NumberValue();
}

// Where the next placeholder lies: one non-empty name in braces, without braces inside, the leftmost
// from `from` on (what the pattern "\{([^{}]+)\}" matches). A plain scan: linear in the text, and no
// recursion however long a name is.
struct Placeholder {
  size_t begin = 0;  // the opening brace
  size_t end = 0;    // one past the closing brace
  // For "{uid}" at the start of a text, `begin` is 0 and `end` is 5, so the name is the three
  // characters from 1.
  std::string_view Name(std::string_view text) const { return text.substr(begin + 1, end - begin - 2); }
};

// In "a{b{uid}" the search opens at 1, meets another opening brace at 3 and starts again there,
// giving begin 3 and end 8.
std::optional<Placeholder> NextPlaceholder(std::string_view text, size_t from) {
  size_t open = text.find('{', from);
  while (open != std::string_view::npos) {
    const size_t close = text.find_first_of("{}", open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    if (text[close] == '}' && close > open + 1) return Placeholder{open, close + 1};
    // Empty braces, or a brace opening again: the next try starts at the next opening brace.
    open = text[close] == '{' ? close : text.find('{', close + 1);
  }
  return std::nullopt;
}

// The start of a text for a log line, cut at a character boundary.
std::string Shortened(std::string_view text) {
  constexpr size_t kShown = 120;
  if (text.size() <= kShown) return std::string(text);
  // If byte 120 lies inside a UTF-8 character, the cut moves back to that character's first byte
  // and drops it whole.
  size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace

Type Value::Type() const {
  switch (sourceType) {
    case Source::BooleanValue:
    case Source::SavedBool:
    case Source::WhetherOwnedProduct:
    case Source::WhetherHasSaveKey:
    case Source::FeatureRequired:
    case Source::LastGameRecordOpened: return Type::Boolean;
    case Source::NumberValue:
    case Source::SavedNumber: return Type::Number;
    case Source::StringValue:
    case Source::SavedString:
    case Source::Language:
    case Source::CurrentDisc:
    case Source::CurrentSelectedSong: return Type::String;
  }
  // Reached for a source value outside the enum's listed ones; it then reads as false, 0 or an
  // empty text.
  return Type::Unknown;
}

bool Value::BooleanValue() const {
  UIGameServices& hooks = UIGameServices::Current();
  switch (sourceType) {
    case Source::BooleanValue: return booleanValue;
    case Source::SavedBool: return SaveManagement::Current().LoadBool(ConditionGroup::ProcessString(key), false);
    case Source::WhetherOwnedProduct: return Ask(hooks.ownedProduct, false, productId);
    case Source::WhetherHasSaveKey: return SaveManagement::Current().HasKey(ConditionGroup::ProcessString(key));
    case Source::FeatureRequired:
      // The name as written: braces are part of a feature's name here.
      return Ask(hooks.featureRequiredBySDK, false, key);
    case Source::LastGameRecordOpened: return Ask(hooks.lastGameRecordOpened, false);
    default: break;
  }
  // Boolean sources have all returned above. A new one added to `Type()` needs its own case in the
  // first switch, or it ends here as false; the other two getters depend on their first switch in
  // the same way.
  switch (Type()) {
    // Any text that is not empty is true, even "0" or "False".
    case Type::String: return !StringValue().empty();
    case Type::Number: return NumberValue() != 0;
    default: return false;
  }
}

float Value::NumberValue() const {
  switch (sourceType) {
    case Source::NumberValue: return numberValue;
    case Source::SavedNumber: return SaveManagement::Current().LoadFloat(ConditionGroup::ProcessString(key), 0);
    default: break;
  }
  switch (Type()) {
    // Text that is not wholly a number, such as "12 apples", reads as 0.
    case Type::String: return ConditionGroup::ParseNumber(StringValue()).value_or(0.0f);
    case Type::Boolean: return BooleanValue() ? 1.0f : 0.0f;
    default: return 0;
  }
}

std::string Value::StringValue() const {
  UIGameServices& hooks = UIGameServices::Current();
  switch (sourceType) {
    case Source::StringValue: return ConditionGroup::ProcessString(stringValue);
    case Source::SavedString: return StoredString(ConditionGroup::ProcessString(key));
    case Source::Language: return MultiLanguageService::LanguageId();
    case Source::CurrentDisc: return Ask(hooks.currentDisc, std::string());
    case Source::CurrentSelectedSong: return Ask(hooks.currentSelectedSong, std::string());
    default: break;
  }
  switch (Type()) {
    case Type::Number: return ConditionGroup::NumberText(NumberValue());
    // These spellings count when a boolean is searched as text: "true" in lower case is not found
    // in "True".
    case Type::Boolean: return BooleanValue() ? "True" : "False";
    default: return {};
  }
}

bool ConditionGroup::Condition::CheckMatched() const {
  switch (type) {
    case Op::IsTrue:
      switch (value.Type()) {
        case Type::Boolean: return value.BooleanValue();
        case Type::Number: return value.NumberValue() != 0;
        case Type::String: return !value.StringValue().empty();
        default: return false;
      }
    case Op::Equals: return Equal(value, value2);
    case Op::GreaterThan:
    case Op::LessThan:
    case Op::GreaterThanOrEquals:
    case Op::LessThanOrEquals: {
      const auto a = OrderingOperand(value);
      if (!a) return false;
      const auto b = OrderingOperand(value2);
      if (!b) return false;
      // Every comparison with NaN is false, as IEEE arithmetic gives it.
      if (type == Op::GreaterThan) return *a > *b;
      if (type == Op::LessThan) return *a < *b;
      if (type == Op::GreaterThanOrEquals) return *a >= *b;
      return *a <= *b;
    }
    // The text operators read both sides as strings whatever their type, and an empty second
    // operand matches everything. The view points into a temporary string that lives until the end
    // of this statement, so it must not be stored in a variable.
    case Op::StartsWith: return std::string_view(value.StringValue()).starts_with(value2.StringValue());
    case Op::EndsWith: return std::string_view(value.StringValue()).ends_with(value2.StringValue());
    case Op::Contains: return value.StringValue().find(value2.StringValue()) != std::string::npos;
  }
  return false;
}

// `revertResult` flips the outcome of the whole list, not of single conditions: with it, a list
// matches as soon as one condition fails. An empty list counts as all met, so it matches unless
// reverted.
bool ConditionGroup::ConditionGroupAll::IsMatched() const {
  bool all = true;
  for (const Condition& c : allConditionOf)
    if (!c.IsMatched()) {
      all = false;
      break;
    }
  return all != revertResult;
}

// Without any list nothing matches, unlike an empty list inside the group. A disabled group does
// not match either.
bool ConditionGroup::IsMatched() const {
  if (!enabled) return false;
  for (const ConditionGroupAll& group : anyConditionOf)
    if (group.IsMatched()) return true;
  return false;
}

// Each pass replaces the placeholders of the text as it stood when the pass began; those brought
// in by a stored string wait for the next pass. With "x{b}" stored under a and "y" under b, "{a}"
// becomes "x{b}", then "xy", and a further pass finds nothing and ends the loop.
std::string ConditionGroup::ProcessString(std::string_view text) {
  std::string current(text);
  // The store does not change while a text expands: each name is read from it once.
  std::unordered_map<std::string, std::string> stored;
  for (int pass = 0; pass < kMaxExpansionPasses; ++pass) {
    std::string next;
    size_t last = 0;
    bool replaced = false;
    for (auto found = NextPlaceholder(current, 0); found; found = NextPlaceholder(current, found->end)) {
      next.append(current, last, found->begin - last);
      const std::string_view name = found->Name(current);
      // The name "uid" is reserved for the user id, so a string stored under that key cannot be
      // reached by a placeholder. Without a user it expands to nothing: "seen_{uid}" becomes
      // "seen_".
      if (name == "uid") {
        next += Ask(UIGameServices::Current().userId, std::optional<std::string>()).value_or(std::string());
      } else {
        auto found = stored.find(std::string(name));
        if (found == stored.end()) found = stored.emplace(name, StoredString(name)).first;
        next += found->second;
      }
      last = found->end;
      replaced = true;
      // Stored strings that hold themselves more than once would double the text at every pass.
      if (next.size() > kMaxExpandedBytes) {
        engine::Log::Warning("Placeholders expand to more than " + std::to_string(kMaxExpandedBytes) +
                             " bytes (a stored string refers to itself?); the text stays as it was after " +
                             std::to_string(pass) + " passes: \"" + Shortened(text) + "\"");
        return current;
      }
    }
    if (!replaced) return current;
    next.append(current, last, std::string::npos);
    current = std::move(next);
  }
  // Running out of passes is no failure in itself, as the last one may have finished the text;
  // only a placeholder that is left is logged.
  if (NextPlaceholder(current, 0))
    engine::Log::Warning("Placeholders still unexpanded after " + std::to_string(kMaxExpansionPasses) +
                         " passes (a stored string refers to itself?): \"" + Shortened(text) + "\"");
  return current;
}

// Checks the form itself and collects a plain spelling for the engine's parser, without blanks,
// plus sign or group separators: " +1,234.50e1 " is handed on as "1234.50e1" and gives 12345. Text
// of any other form gives no value.
std::optional<float> ConditionGroup::ParseNumber(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The sign is already removed, so "-Infinity" is matched here too. Both words are
  // case-sensitive, and a sign before "NaN" has no effect.
  if (text == "Infinity")
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
  // Digits with group separators, then an optional fraction and exponent; at least one digit.
  std::string plain = negative ? "-" : "";
  size_t i = 0;
  size_t digits = 0;
  // A separator counts only after a first digit, and its position is not checked: "1,2,3" reads as
  // 123, while ",5" is refused.
  for (; i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && digits > 0)); ++i)
    if (text[i] != ',') {
      plain += text[i];
      ++digits;
    }
  if (i < text.size() && text[i] == '.') {
    if (digits == 0) plain += '0';  // ".5" is a half
    plain += text[i++];
    // Fraction digits count towards the one digit required, so ".5" passes and a lone "." fails.
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) plain += text[i];
  }
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += text[i++];
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    size_t exponentDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) plain += text[i];
    // An exponent mark without digits, as in "1e", refuses the whole text.
    if (exponentDigits == 0) return std::nullopt;
  }
  // Anything left over makes the text no number.
  if (i != text.size()) return std::nullopt;
  if (plain.back() == '.') plain.pop_back();  // "5." is five
  if (auto parsed = engine::NumberFormat::ParseFloat(plain)) return parsed;
  // Out of the float's range: rounded to infinity or to zero, as a float parse does.
  const float inf = std::numeric_limits<float>::infinity();
  const float signedInf = negative ? -inf : inf;
  const float signedZero = negative ? -0.0f : 0.0f;
  // A double tells the two cases apart: "1e39" is above the float's maximum and becomes infinity,
  // while "1e-50" fits a double and is rounded to zero by the cast, keeping its sign.
  if (auto wide = engine::NumberFormat::ParseDouble(plain))
    return std::fabs(*wide) > std::numeric_limits<float>::max() ? signedInf : static_cast<float>(*wide);
  // Beyond the double's range as well, the exponent's sign decides: "1e-400" becomes zero and
  // "1e400" infinity.
  return plain.find("e-") != std::string::npos || plain.find("E-") != std::string::npos ? signedZero : signedInf;
}

// The special values use the spellings that `ParseNumber` accepts, so they survive the way through
// text and back.
std::string ConditionGroup::NumberText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return engine::NumberFormat::FormatFloat(value);
}

}  // namespace qylvane
