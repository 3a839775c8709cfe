// Routes one HTTP request: "POST /game/<command>" (or its review twin "/game_test/<command>") to the
// command handler, with the reply sealed for the client, "/account/..." to the account service,
// "/resources/..." to the content, "/generate_204" to the region probe, a GET of a remote-configuration
// file to the configuration files, and "/dev/..." to the dev helpers. Before any of them: a POST of a
// JSON route must say it is JSON, and a one-time answer set for the path is given instead.
#pragma once

#include <string>

#include "devserver/account_service.h"
#include "devserver/command_handler.h"
#include "devserver/config_files.h"
#include "devserver/content_files.h"
#include "devserver/dev_routes.h"
#include "devserver/game_store.h"
#include "devserver/http_exchange.h"
#include "devserver/reply_sealer.h"

namespace devserver {

class RequestRouter {
 public:
  RequestRouter(GameStore& store, CommandHandler& commands, const ReplySealer& sealer, ConfigFiles& configFiles,
                ServerClock& clock)
      : commands_(commands), sealer_(sealer), configFiles_(configFiles), dev_(store, configFiles, record_, clock) {}

  // Never throws: a fault inside a command becomes a 500 answer with a JSON error body.
  HttpAnswer Route(const HttpExchange& request);
  // Answers "/account/..." as well (and the dev helper "accounts") once set.
  void SetAccounts(AccountService& accounts) {
    accounts_ = &accounts;
    dev_.SetAccounts(accounts);
  }
  // Ends card exchanges for the dev helper "exchange_end" once set.
  void SetExchange(CardExchange& exchange) { dev_.SetExchange(exchange); }
  // Serves "/resources/..." from the content folder once set.
  void SetContent(const ContentFiles& content) { content_ = &content; }

 private:
  HttpAnswer Game(const HttpExchange& request, const std::string& command);
  HttpAnswer Account(const HttpExchange& request, const std::string& path);

  CommandHandler& commands_;
  const ReplySealer& sealer_;
  ConfigFiles& configFiles_;
  AccountService* accounts_ = nullptr;
  const ContentFiles* content_ = nullptr;
  RequestRecord record_;
  DevRoutes dev_;
};

}  // namespace devserver
