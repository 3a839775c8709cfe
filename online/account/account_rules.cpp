#include "online/account/account_rules.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "engine/text/number_format.h"
#include "engine/ui/utf8.h"

namespace qylvane::account {

namespace {

const std::regex& EmailPattern() {
  static const std::regex pattern(R"(\w[-\w.+]*@([A-Za-z0-9][-A-Za-z0-9]+\.)+[A-Za-z]{2,14})");
  return pattern;
}

const std::regex& PasswordPattern() {
  // The length part of the rule is counted in characters below, not in bytes.
  static const std::regex pattern(R"(^(?=.*[a-z])(?=.*[A-Z])(?=.*\d))");
  return pattern;
}

// 1601-01-01 to 1970-01-01 in 100-nanosecond intervals.
constexpr int64_t kEpochTicks = 116444736000000000LL;

}  // namespace

bool AccountRules::IsEmail(std::string_view text) { return std::regex_match(text.begin(), text.end(), EmailPattern()); }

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
