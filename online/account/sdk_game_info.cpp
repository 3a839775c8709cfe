/*
 * Maps a system language to the service's language tag, with the mapping apart from the device
 * lookup so that a given language can be converted without reading the environment.
 */
#include "online/account/sdk_game_info.h"

#include "core/text/language_source.h"

namespace qylvane::account {

std::string SdkGameInfo::I18NFor(SystemLanguage language) {
  switch (language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified: return "zh-CN";
    case SystemLanguage::ChineseTraditional: return "zh-CHT";
    case SystemLanguage::Japanese: return "ja-JP";
    default: return "en-US";
  }
}

std::string SdkGameInfo::I18N() { return I18NFor(LanguageSource::SystemLanguageFromEnvironment()); }

}  // namespace qylvane::account
