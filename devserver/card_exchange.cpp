/*
 * Live-channel messages reach OnMessage, which starts an exchange or records the meetings a phone
 * reports. Start must come first: it registers the socket in running_ (by token) and tokenOf_ (by
 * socket id), and UpdateUsers ignores a socket without an entry there. Entries leave both maps
 * together through End, whether by timeout, restart or EndAll. Cards are stored in a transaction
 * before clients are told of them.
 */
#include "devserver/card_exchange.h"

#include <iostream>

#include "devserver/json_field.h"

namespace devserver {

namespace {

using Json = nlohmann::json;

Json CardOf(const UserRow& user) {
  // Parsing without exceptions turns malformed text into a discarded value, so a bad or missing
  // card is passed on as {}.
  Json card = Json::parse(user.qylcard, nullptr, false);
  return card.is_object() ? card : Json::object();
}

Json Received(const UserRow& from, const std::string& token) {
  Json info = {{"userId", from.userId}, {"userName", from.username}, {"qylcard", CardOf(from)}};
  if (!token.empty()) info["token"] = token;
  return info;
}

void SendMessage(SocketEndpoint::Client& client, const char* name, const std::string& payload) {
  client.Emit("message", Json::array({name, payload}));
}

}  // namespace

// Both rows are committed together, so one player cannot own a card while the other's half is
// missing. The results carry no tokens; UpdateUsers adds them.
std::pair<Json, Json> RecordExchange(GameStore& store, const UserRow& a, const UserRow& b) {
  const std::string now = DateTimeText(store.Now());
  SqlTransaction transaction(store.Db());
  store.AddOwnedCard(a.id, {0, b.userId, b.username, now, JsonText(CardOf(b))});
  store.AddOwnedCard(b.id, {0, a.userId, a.username, now, JsonText(CardOf(a))});
  transaction.Commit();
  return {Received(b, ""), Received(a, "")};
}

void CardExchange::Attach(SocketEndpoint& endpoint) {
  endpoint.OnTransaction(kTransaction, [this](const std::shared_ptr<Client>& client, const std::string& method,
                                              const std::string& payload) { OnMessage(client, method, payload); });
}

void CardExchange::OnMessage(const std::shared_ptr<Client>& client, const std::string& method,
                             const std::string& payload) {
  try {
    if (method == "start_exchange_card") return Start(client);
    if (method == "update_users") return UpdateUsers(client, payload);
  } catch (const std::exception& e) {
    // A fault of one exchange ends that exchange, never the server.
    std::cerr << "qylvane-devserver: the card exchange failed: " << e.what() << std::endl;
    client->Close();
  }
}

void CardExchange::Start(const std::shared_ptr<Client>& client) {
  // Only a player can exchange: a socket whose upgrade named no user ends at once.
  if (client->UserId().empty()) return client->Close();
  // A repeated start replaces the socket's earlier exchange, so a socket has at most one token.
  if (const auto old = tokenOf_.find(client->Id()); old != tokenOf_.end()) End(old->second);
  const std::string token = RandomHex(4);
  Running running{client, client->Id(), client->UserId(), {}, std::make_shared<boost::asio::steady_timer>(io_)};
  running.timer->expires_after(window_);
  // Cancelling the timer arrives here as an error. The token is captured by value and looked up
  // again, because the exchange may have ended while this handler was already queued.
  running.timer->async_wait([this, token](const boost::system::error_code& error) {
    if (error) return;
    const auto it = running_.find(token);
    if (it == running_.end()) return;
    if (const auto live = it->second.client.lock()) live->Close();
    End(token);
  });
  running_.emplace(token, std::move(running));
  tokenOf_[client->Id()] = token;
  SendMessage(*client, "exchange_card_start_exchange_card", token);
  HandOutStaticCards(client);
}

void CardExchange::HandOutStaticCards(const std::shared_ptr<Client>& client) {
  const std::string& userId = client->UserId();
  const auto pending = store_.Strings(userId, kStaticQylcards);
  if (pending.empty()) return;
  const std::string now = DateTimeText(store_.Now());
  Json cards = Json::array();
  // Granting the cards and clearing the list commit together, so a failure leaves the cards
  // waiting for the next start.
  SqlTransaction transaction(store_.Db());
  for (const auto& itemId : pending) {
    // The pending list holds item ids "qylcard.<card id>"; the cards are known by their card ids.
    const std::string prefix = "qylcard.";
    // "qylcard.12" becomes "12"; an id without the prefix is kept whole.
    const std::string cardId = itemId.rfind(prefix, 0) == 0 ? itemId.substr(prefix.size()) : itemId;
    store_.AddOwnedStaticCard(userId, cardId, now);
    cards.push_back(cardId);
  }
  store_.ClearStrings(userId, kStaticQylcards);
  transaction.Commit();
  SendMessage(*client, "exchange_card_get_static_card", JsonText(Json{{"cards", cards}}));
}

void CardExchange::UpdateUsers(const std::shared_ptr<Client>& client, const std::string& payload) {
  const auto own = tokenOf_.find(client->Id());
  if (own == tokenOf_.end()) return;
  const std::string selfToken = own->second;
  Json body;
  if (ReadJson(payload, body) != JsonRead::Ok || !body.is_object() || !body.contains("users") ||
      !body["users"].is_array()) {
    return;
  }
  Json received = Json::array();
  for (const auto& seen : body["users"]) {
    if (!seen.is_string()) continue;
    const std::string token = seen.get<std::string>();
    auto self = running_.find(selfToken);
    auto other = running_.find(token);
    if (self == running_.end() || other == running_.end() || token == selfToken) continue;
    // Since both sides are marked, a pair is recorded once whoever reports first: if "aa" reports
    // ["bb", "bb", "aa"], the first "bb" is recorded, the second is skipped here and its own token
    // above, and a later report of "aa" by "bb" is skipped too.
    if (self->second.met.count(token) > 0) continue;
    const auto otherClient = other->second.client.lock();
    // One user on two sockets does not exchange with themselves.
    if (!otherClient || other->second.userId == self->second.userId) continue;
    const auto a = store_.FindUser(self->second.userId);
    const auto b = store_.FindUser(other->second.userId);
    if (!a || !b) continue;
    self->second.met.insert(token);
    other->second.met.insert(selfToken);
    auto [toSelf, toOther] = RecordExchange(store_, *a, *b);
    toSelf["token"] = token;
    toOther["token"] = selfToken;
    received.push_back(std::move(toSelf));
    // The other player hears of each meeting at once; the reporter gets all new cards in one
    // message after the loop.
    SendMessage(*otherClient, "exchange_card_update_users", JsonText(Json{{"cards", Json::array({toOther})}}));
  }
  if (!received.empty()) SendMessage(*client, "exchange_card_update_users", JsonText(Json{{"cards", received}}));
}

// The token may refer to a key or value inside the maps erased here, so it must not be read after
// the lookup.
void CardExchange::End(const std::string& token) {
  const auto it = running_.find(token);
  if (it == running_.end()) return;
  it->second.timer->cancel();
  tokenOf_.erase(it->second.socketId);
  running_.erase(it);
}

int CardExchange::EndAll() {
  int ended = 0;
  // End erases the entry, so each round takes the first one afresh. Exchanges whose socket is
  // already gone are counted too.
  while (!running_.empty()) {
    const auto it = running_.begin();
    if (const auto client = it->second.client.lock()) client->Close();
    End(it->first);
    ++ended;
  }
  tokenOf_.clear();
  return ended;
}

}  // namespace devserver
