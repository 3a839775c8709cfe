// Who the client is to the account service, sent with every request: the game, the device, the
// distribution channel, the language, and once known the account's e-mail and access token.
#pragma once

#include <string>

#include "core/text/system_language.h"

namespace qylvane::account {

struct SdkGameInfo {
  static constexpr const char* GameId = "tovrakgames.qylvane";

  std::string ServerUrl;  // the account service's base URL
  std::string deviceId;
  std::string channelId = "0";
  std::string email;
  std::string accessToken;

  // "zh-CN" for Chinese and simplified Chinese, "zh-CHT" traditional, "ja-JP" Japanese, else "en-US".
  static std::string I18NFor(SystemLanguage language);
  // From the device's system language, never the game's override.
  static std::string I18N();
};

}  // namespace qylvane::account
