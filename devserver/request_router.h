// Routes one HTTP request: "POST /game/<command>" (or its review twin "/game_test/<command>") to the
// command handler, with the reply sealed for
// the client, "/account/..." to the account service, a GET of a remote-configuration file to the
// configuration files, and "/dev/..." to the unsealed helpers that tests and demos use to set the server
// up (users, balances, mail, gift codes, broadcasts, configuration files, a one-time failure of a path)
// and to read back the last game request received.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/account_service.h"
#include "devserver/command_handler.h"
#include "devserver/config_files.h"
#include "devserver/content_files.h"
#include "devserver/game_store.h"
#include "devserver/http_exchange.h"
#include "devserver/reply_sealer.h"

namespace devserver {

class RequestRouter {
 public:
  RequestRouter(GameStore& store, CommandHandler& commands, const ReplySealer& sealer, ConfigFiles& configFiles)
      : store_(store), commands_(commands), sealer_(sealer), configFiles_(configFiles) {}

  // Never throws: a fault inside a command becomes a 500 answer with a JSON error body.
  HttpAnswer Route(const HttpExchange& request);
  // Answers "/account/..." as well (and the dev helper "accounts") once set.
  void SetAccounts(AccountService& accounts) { accounts_ = &accounts; }
  // Serves "/resources/..." from the content folder once set.
  void SetContent(const ContentFiles& content) { content_ = &content; }

 private:
  HttpAnswer Game(const HttpExchange& request, const std::string& command);
  HttpAnswer Dev(const HttpExchange& request, const std::string& endpoint);

  GameStore& store_;
  CommandHandler& commands_;
  const ReplySealer& sealer_;
  AccountService* accounts_ = nullptr;
  const ContentFiles* content_ = nullptr;
  ConfigFiles& configFiles_;
  std::optional<HttpExchange> lastRequest_;
  // The next request of each path is answered with this instead (the dev helper "fail_next").
  std::map<std::string, HttpAnswer> failNext_;
};

}  // namespace devserver
