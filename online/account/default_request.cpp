/*
 * Turns a path and a JSON body into a POST and returns at once with a reply object that the HTTP
 * callback fills in later. The client identity is shared with the controller, so headers reflect
 * its values at the moment of sending, and a renewed token is written back into it.
 */
#include "online/account/default_request.h"

#include "engine/core/log.h"

namespace qylvane::account {

engine::HttpHeaders DefaultRequest::Headers(const SdkGameInfo& info, const std::string& i18n) {
  engine::HttpHeaders headers = {
      {"game_id", SdkGameInfo::GameId},
      {"device_id", info.deviceId},
      {"channel_id", info.channelId},
      {"i18n", i18n},
  };
  if (!info.accessToken.empty()) headers.emplace_back("token", info.accessToken);
  if (!info.email.empty()) headers.emplace_back("email", info.email);
  headers.emplace_back("Content-Type", "application/json");
  return headers;
}

std::shared_ptr<AccountReply> DefaultRequest::SendHttp(const std::string& path, const std::string& data) {
  auto reply = std::make_shared<AccountReply>();
  // Without an identity the reply comes back already done, so a waiting routine goes on and sees a
  // failure.
  if (!_gameInfo) {
    reply->done = true;
    reply->transportError = "no client identity";
    return reply;
  }
  engine::HttpRequestSpec spec;
  spec.method = "POST";
  spec.url = _gameInfo->ServerUrl + path;
  spec.headers = Headers(*_gameInfo, SdkGameInfo::I18N());
  spec.body = data;
  spec.timeoutSeconds = kTimeoutSeconds;
  // Held weakly, so a late reply neither keeps the identity alive nor writes to one that is gone.
  std::weak_ptr<SdkGameInfo> info = _gameInfo;
  engine::HttpClient::Current().Send(std::move(spec), [reply, info, path](const engine::HttpResult& result) {
    reply->done = true;
    reply->responded = result.responded;
    if (!result.responded) {
      reply->transportError = result.transportError;
      // The error text only: never the headers, which carry the token.
      engine::Log::Error("Account request " + path + " failed: " + result.transportError);
      return;
    }
    // An HTTP error still fills these in: a 404 has responded true and a body, but Ok() false.
    reply->status = result.status;
    reply->body = result.body;
    reply->headers = result.headers;
    if (auto token = result.Header("set_token"); token && !token->empty())
      if (auto live = info.lock()) live->accessToken = *token;
  });
  return reply;
}

}  // namespace qylvane::account
