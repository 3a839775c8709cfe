#include "online/account/account_rules.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "engine/text/number_format.h"
#include "engine/ui/utf8.h"

namespace qylvane::account {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
bool IsWord(char c) { return IsAsciiAlnum(c) || c == '_'; }

// One domain label of the rule: a letter or digit, then at least one more letter, digit or hyphen.
bool IsLabel(std::string_view label) {
  if (label.size() < 2 || !IsAsciiAlnum(label.front())) return false;
  return std::all_of(label.begin() + 1, label.end(), [](char c) { return IsAsciiAlnum(c) || c == '-'; });
}

const std::regex& PasswordPattern() {
  // The length part of the rule is counted in characters below, not in bytes.
  static const std::regex pattern(R"(^(?=.*[a-z])(?=.*[A-Z])(?=.*\d))");
  return pattern;
}

// 1601-01-01 to 1970-01-01 in 100-nanosecond intervals.
constexpr int64_t kEpochTicks = 116444736000000000LL;

}  // namespace

bool AccountRules::IsEmail(std::string_view text) {
  // Neither side of the rule holds an "@": the address splits at its only one.
  const size_t at = text.find('@');
  if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return false;
  const std::string_view local = text.substr(0, at);
  if (local.empty() || !IsWord(local.front())) return false;
  if (!std::all_of(local.begin(), local.end(), [](char c) { return IsWord(c) || c == '-' || c == '.' || c == '+'; }))
    return false;
  // The domain: one or more labels each closed by a ".", then 2 to 14 letters. A label holds no ".",
  // so the labels are exactly the pieces between the dots.
  std::string_view domain = text.substr(at + 1);
  const size_t lastDot = domain.rfind('.');
  if (lastDot == std::string_view::npos) return false;
  const std::string_view top = domain.substr(lastDot + 1);
  if (top.size() < 2 || top.size() > 14 || !std::all_of(top.begin(), top.end(), IsAsciiLetter)) return false;
  domain = domain.substr(0, lastDot);
  while (true) {
    const size_t dot = domain.find('.');
    if (!IsLabel(domain.substr(0, dot))) return false;
    if (dot == std::string_view::npos) return true;
    domain.remove_prefix(dot + 1);
  }
}

bool AccountRules::IsPassword(std::string_view text) {
  const size_t length = engine::Utf8::CountCodePoints(text);
  if (length < 7 || length > 24) return false;
  return std::regex_search(text.begin(), text.end(), PasswordPattern());
}

bool AccountRules::IsCode(std::string_view text) { return engine::Utf8::CountCodePoints(text) == kCodeLength; }

std::string AccountRules::Trim(std::string_view text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool AccountRules::SameAddress(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

AccountRules::PopupSize AccountRules::PopupSizeFor(float preferredWidth) {
  const float w = preferredWidth + 150;
  if (w <= 420) return {420, std::nullopt};
  PopupSize size{std::min(w, 850.0f), std::nullopt};
  if (w > 810) size.height = 112;
  return size;
}

int64_t AccountRules::Ticks(std::chrono::system_clock::time_point time) {
  const auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  return kEpochTicks + since1970 / 100;
}

double AccountRules::RemainSeconds(const std::string& stored, std::chrono::system_clock::time_point now) {
  const std::optional<int64_t> then = engine::NumberFormat::ParseInt64(stored);
  if (!then) return 0;
  const double elapsed = static_cast<double>(Ticks(now) - *then) / 10'000'000.0;
  return std::clamp(kResendSeconds - elapsed, 0.0, kResendSeconds);
}

}  // namespace qylvane::account
