// The languages the platform can report for the device (or that the SDK sets as an override), and
// how a POSIX or BCP 47 locale name ("zh_TW.UTF-8", "ja-JP", "zh-Hans") maps onto them.
#pragma once

#include <string>
#include <string_view>

namespace qylvane {

enum class SystemLanguage {
  Unknown,
  Chinese,  // Chinese with no script or region that tells which
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  English,
  Korean,
  French,
  German,
  Spanish,
  Russian,
};

// "zh_CN", "zh_SG", "zh-Hans*" give simplified Chinese; "zh_TW", "zh_HK", "zh_MO", "zh-Hant*" traditional;
// plain "zh" gives Chinese. The C and POSIX locales, empty and unlisted names give Unknown.
SystemLanguage SystemLanguageFromLocaleName(std::string_view name);

// The value's name, for log lines ("ChineseSimplified").
std::string SystemLanguageName(SystemLanguage language);

}  // namespace qylvane
