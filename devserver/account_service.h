// The account service of the local server: e-mail accounts with a password or mailed codes, answered on
// "/account/..." with {code, msg} envelopes. An account is tied to a game user, and the token it hands
// out is that user's game token, so the game server's "kl_login" accepts it. There is no mail here: a
// code is "sent" by writing it to the server's log and appending it to a codes file a test can read.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devserver/game_store.h"

namespace devserver {

struct AccountAnswer {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

class AccountService {
 public:
  // `codesFile` receives one line per code: e-mail, tab, transaction, tab, code.
  AccountService(GameStore& store, std::string codesFile);

  // `path` after "/account/" ("login", "user/check_code"); `token` the request's "token" header.
  AccountAnswer Handle(const std::string& path, const std::string& token, const std::string& body);
  // A dev helper: an account for the address, with a password or (empty) for code login only.
  void CreateAccount(const std::string& email, const std::string& password);

 private:
  struct Account {
    std::string email;
    std::string password;
    std::string userId;
    std::string token;
  };

  std::optional<Account> FindByEmail(const std::string& email);
  std::optional<Account> FindByToken(const std::string& token);
  Account Create(const std::string& email, const std::string& password);
  // The last code mailed to the address for the transaction; true when it matches.
  bool CodeMatches(const std::string& email, const std::string& transaction, const std::string& code);
  void ForgetCodes(const std::string& email, const std::string& transaction);
  std::string NewCode(const std::string& email, const std::string& transaction);
  AccountAnswer LoggedIn(const Account& account);

  GameStore& store_;
  std::string codesFile_;
};

}  // namespace devserver
