// The account window's local rules: the e-mail and password patterns, the popup's size for a text of a
// given width, and the 60-second code resend rule over stored request times (100-nanosecond intervals
// since 1601-01-01 UTC, the form the times are kept in).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qylvane::account {

class AccountRules {
 public:
  static constexpr double kResendSeconds = 60;
  static constexpr int kCodeLength = 6;
  // The longest address the mail standards allow; the address fields take no more.
  static constexpr int kMaxEmailLength = 254;

  // The whole text must be one address: junk around an address does not pass. The rule is
  // \w[-\w.+]*@([A-Za-z0-9][-A-Za-z0-9]+\.)+[A-Za-z]{2,14}, checked in one pass over the text, so a
  // text of any length costs linear time and no stack.
  static bool IsEmail(std::string_view text);
  // 7 to 24 characters with a lower-case letter, an upper-case letter and a digit.
  static bool IsPassword(std::string_view text);
  // Exactly six characters (counted as UTF-8 characters).
  static bool IsCode(std::string_view text);
  // Surrounding white space removed.
  static std::string Trim(std::string_view text);
  // Letter case ignored (ASCII).
  static bool SameAddress(std::string_view a, std::string_view b);

  struct PopupSize {
    float width = 0;
    std::optional<float> height;  // set only when the height changes
  };
  // w = preferred + 150; up to 420: 420; else min(w, 850), and height 112 when w exceeds 810.
  static PopupSize PopupSizeFor(float preferredWidth);

  // A time as 100-nanosecond intervals since 1601-01-01 00:00 UTC.
  static int64_t Ticks(std::chrono::system_clock::time_point time);
  // Seconds until a new code may be requested, from the stored time text; a missing, unreadable or
  // future time cannot stretch the wait past 60 s nor give a negative one: 0 to 60.
  static double RemainSeconds(const std::string& stored, std::chrono::system_clock::time_point now);
};

}  // namespace qylvane::account
