/*
 * Maps locale names to the SystemLanguage values and those values to names for logs. A locale name
 * is reduced to lower-case parts joined by '_', and its first part selects the language. Only
 * Chinese looks at the remaining parts, to tell the scripts apart.
 */
#include "core/text/system_language.h"

#include <array>
#include <utility>

namespace qylvane {
namespace {

// Changes ASCII letters only, so the result does not depend on the process locale.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

SystemLanguage SystemLanguageFromLocaleName(std::string_view name) {
  // Drop the encoding and modifier ("zh_TW.UTF-8@stroke") and compare with '-' and '_' alike.
  const size_t cut = name.find_first_of(".@");
  // With no '.' or '@', `cut` is npos and the whole name is kept. "zh_TW.UTF-8" becomes "zh_tw",
  // then language "zh" and rest "tw".
  std::string tag = Lower(name.substr(0, cut));
  for (char& c : tag)
    if (c == '-') c = '_';
  const std::string language = tag.substr(0, tag.find('_'));
  const std::string rest = language.size() < tag.size() ? tag.substr(language.size() + 1) : std::string();

  if (language == "zh") {
    if (rest.empty()) return SystemLanguage::Chinese;
    // The script comes before the region: "zh-Hant-HK" leaves "hant_hk" and is traditional, while
    // "zh-Hans-HK" leaves "hans_hk", which is not "hk", and is simplified.
    if (rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo")
      return SystemLanguage::ChineseTraditional;
    return SystemLanguage::ChineseSimplified;
  }
  static constexpr std::array<std::pair<std::string_view, SystemLanguage>, 8> kOthers = {{
      {"ja", SystemLanguage::Japanese},
      {"en", SystemLanguage::English},
      {"ko", SystemLanguage::Korean},
      {"fr", SystemLanguage::French},
      {"de", SystemLanguage::German},
      {"es", SystemLanguage::Spanish},
      {"ru", SystemLanguage::Russian},
      {"c", SystemLanguage::Unknown},
  }};
  // The whole first part must match, so a three-letter code such as "eng" gives Unknown.
  for (const auto& [code, value] : kOthers)
    if (language == code) return value;
  return SystemLanguage::Unknown;
}

std::string SystemLanguageName(SystemLanguage language) {
  // There is no default case, so a compiler can warn when a new language has no name here.
  switch (language) {
    case SystemLanguage::Chinese: return "Chinese";
    case SystemLanguage::ChineseSimplified: return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
    case SystemLanguage::Japanese: return "Japanese";
    case SystemLanguage::English: return "English";
    case SystemLanguage::Korean: return "Korean";
    case SystemLanguage::French: return "French";
    case SystemLanguage::German: return "German";
    case SystemLanguage::Spanish: return "Spanish";
    case SystemLanguage::Russian: return "Russian";
    case SystemLanguage::Unknown: break;
  }
  return "Unknown";
}

}  // namespace qylvane
