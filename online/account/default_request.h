// How the account window talks to the account service: `IRequest` sends one POST of a JSON body to the
// service's base URL + path with the client's identity headers, and hands back a reply the caller's
// routine waits on. `DefaultRequest` sends it through the runtime's HTTP client with a time-out, so a
// silent service ends in a failure instead of a window that waits for ever.
#pragma once

#include <memory>
#include <string>

#include "engine/net/http_client.h"
#include "online/account/sdk_game_info.h"

namespace qylvane::account {

// One finished (or running) request; a routine awaits it (`isDone`).
struct AccountReply {
  bool done = false;
  bool responded = false;  // false: no HTTP response (network failure or time-out)
  int status = 0;
  std::string body;
  engine::HttpHeaders headers;
  std::string transportError;

  bool isDone() const { return done; }
  // A response with a status below 400.
  bool Ok() const { return responded && status < 400; }
};

class IRequest {
 public:
  virtual ~IRequest() = default;
  virtual void SetInfo(std::shared_ptr<SdkGameInfo> info) = 0;
  virtual std::shared_ptr<AccountReply> SendHttp(const std::string& path, const std::string& data) = 0;
};

class DefaultRequest : public IRequest {
 public:
  static constexpr double kTimeoutSeconds = 12;

  void SetInfo(std::shared_ptr<SdkGameInfo> info) override { _gameInfo = std::move(info); }
  // A reply header "set_token" that is not empty replaces the access token, on an HTTP error too.
  std::shared_ptr<AccountReply> SendHttp(const std::string& path, const std::string& data) override;

  // The request headers in the order they are sent; "token" and "email" only when not empty.
  static engine::HttpHeaders Headers(const SdkGameInfo& info, const std::string& i18n);

 private:
  std::shared_ptr<SdkGameInfo> _gameInfo;
};

}  // namespace qylvane::account
