// The card exchange over the live channel (transaction "exchangeCard"): a session that the upgrade's
// token tied to a user asks for an exchange token ("start_exchange_card"), is handed the static cards
// waiting for it, and reports the tokens its phone has seen nearby ("update_users"); each pair of
// players met is recorded once per exchange, both ways: each owns the other's card from then on and is
// sent it ("exchange_card_update_users"). The server ends an exchange by closing the socket when its
// time is up (or when a dev helper ends them all).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "devserver/game_store.h"
#include "devserver/socket_endpoint.h"

namespace devserver {

// Records an exchange between two users: each owns the other's card as it is now. Returns the cards as
// the other side receives them: first what `a` receives, then what `b` receives ({userId, userName,
// token, qylcard}, without the token).
std::pair<nlohmann::json, nlohmann::json> RecordExchange(GameStore& store, const UserRow& a, const UserRow& b);

class CardExchange {
 public:
  static constexpr const char* kTransaction = "exchangeCard";

  CardExchange(boost::asio::io_context& io, GameStore& store, std::chrono::seconds window)
      : io_(io), store_(store), window_(window) {}

  // Takes the transaction's messages from the endpoint; both must outlive the sockets.
  void Attach(SocketEndpoint& endpoint);
  // Ends every running exchange now; how many there were.
  int EndAll();

 private:
  using Client = SocketEndpoint::Client;
  struct Running {
    std::weak_ptr<Client> client;
    std::string socketId;
    std::string userId;
    std::set<std::string> met;  // tokens of the exchanges already recorded with this one
    std::shared_ptr<boost::asio::steady_timer> timer;
  };

  void OnMessage(const std::shared_ptr<Client>& client, const std::string& method, const std::string& payload);
  void Start(const std::shared_ptr<Client>& client);
  void UpdateUsers(const std::shared_ptr<Client>& client, const std::string& payload);
  void HandOutStaticCards(const std::shared_ptr<Client>& client);
  void End(const std::string& token);

  boost::asio::io_context& io_;
  GameStore& store_;
  std::chrono::seconds window_;
  std::map<std::string, Running> running_;      // by exchange token
  std::map<std::string, std::string> tokenOf_;  // socket id -> exchange token
};

}  // namespace devserver
