// The unsealed "/dev/..." helpers that tests and demos use to set the server up and look into it: users,
// accounts, balances, mail, gift codes, broadcasts, configuration files, a one-time answer for a path,
// the last request received, the server's clock, transfer codes, card exchanges, and the switch that
// tells clients their game resources expired. One table of helpers by name; each reads its JSON body and answers
// JSON, or refuses with a status and a message.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "devserver/account_service.h"
#include "devserver/card_exchange.h"
#include "devserver/command_kit.h"
#include "devserver/config_files.h"
#include "devserver/game_store.h"
#include "devserver/http_exchange.h"

namespace devserver {

// What the router keeps between requests for the helpers: the last request outside "/dev/", and the
// answers that the next request of a path gets instead (once).
struct RequestRecord {
  std::optional<HttpExchange> lastRequest;
  std::map<std::string, HttpAnswer> failNext;
  bool resourceExpired = false;  // game replies carry "game-resource-expired: true"
};

// A helper's refusal: its HTTP status (also the body's code) and message.
struct DevRefusal {
  int status;
  std::string message;
};

class DevRoutes {
 public:
  DevRoutes(GameStore& store, ConfigFiles& configFiles, RequestRecord& record, ServerClock& clock);

  // The helper "accounts" once set.
  void SetAccounts(AccountService& accounts) { accounts_ = &accounts; }
  // The helper "exchange_end" once set.
  void SetExchange(CardExchange& exchange) { exchange_ = &exchange; }
  // `name` is the path after "/dev/".
  HttpAnswer Handle(const HttpExchange& request, const std::string& name);

 private:
  using Helper = Json (DevRoutes::*)(const Json& body);

  Json Accounts(const Json& body);
  Json Users(const Json& body);
  Json Balances(const Json& body);
  Json Mails(const Json& body);
  Json GiftCodes(const Json& body);
  Json Broadcasts(const Json& body);
  Json ConfigFileHelper(const Json& body);
  Json FailNext(const Json& body);
  Json Clock(const Json& body);
  Json ResourceExpired(const Json& body);
  Json TransferCodes(const Json& body);
  Json Exchanges(const Json& body);
  Json ExchangeEnd(const Json& body);
  Json LastRequest() const;
  UserRow UserOf(const Json& body);

  GameStore& store_;
  ConfigFiles& configFiles_;
  RequestRecord& record_;
  ServerClock& clock_;
  AccountService* accounts_ = nullptr;
  CardExchange* exchange_ = nullptr;
  std::map<std::string, Helper> table_;
};

// {"message", "code"} answers, for the router and the helpers.
HttpAnswer JsonAnswer(int status, const Json& body);
HttpAnswer ErrorAnswer(int status, int code, const std::string& message);

}  // namespace devserver
