// The card exchange over the live channel with two socket clients: tokens, the static cards waiting for a
// player, each party sent the other's card once, the server's close, and the cards owned afterwards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/devserver/dev_server_fixture.h"
#include "tests/devserver/socket_client.h"

namespace qylvane::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// The token goes into the headers of the socket's handshake, so the server can tie the connection
// to a player without any later message naming one.
SocketTestClient::Options As(const DevUser& user) {
  return SocketTestClient::Options::WithHeaders({{"token", user.token}});
}

// The record is dumped to a string first, so it travels as JSON text inside the event's argument
// list and not as a nested object.
bool Send(SocketTestClient& client, const char* method, const json& record) {
  return client.Emit("message", {"exchangeCard", method, record.dump()});
}

// Throws when no token comes, because the steps that follow can't run without one and gtest's
// ASSERT macros only work in functions that return void.
std::string StartExchange(SocketTestClient& client) {
  EXPECT_TRUE(Send(client, "start_exchange_card", json::object()));
  const auto token = client.NextMessage("exchange_card_start_exchange_card");
  if (!token || token->empty()) throw std::runtime_error("no exchange token");
  return *token;
}

// Takes the user as a parameter, where the fixture's Data() speaks only for its own user.
// serialAfter is an exclusive cursor: -1 brings the whole list, while a card's own serial leaves
// out that card and the older ones, which are then counted in cardsBefore.
json Fetch(DevServer& server, const DevUser& user, int serialAfter) {
  const HttpReply reply =
      SendCommand(server, "fetch_own_qylcard", user.token, json{{"serialAfter", serialAfter}}.dump());
  return json::parse(OpenSealed(reply, server.ClientConfig(), "3f2a9c1e-7b4d").text)["data"];
}

TEST_F(DevServerTest, TwoPlayersExchangeCardsOverTheSocketAndBothOwnTheOthers) {
  const DevUser bob = server.CreateUser("Bob");
  // Only Ann changes her layout. Bob keeps the one a new user has, layout.dusk, so the two cards
  // can be told apart below.
  Data("set_qylcard", {{"layoutId", "layout.tide"}, {"bioId1", "bio.bright.1"}});
  // A static card waits for Ann: it is handed out when her exchange starts.
  const std::string mailId = server.AddMail(user.id, {"Festival", "", {{"qylcard.static.festival.1", 1}}});
  // Reading the mail is what moves its attachment into the list of waiting static cards.
  Data("read_mail", {{"mailId", {mailId}}});
  EXPECT_EQ(UserRecord()["staticQylcards"], json::array({"qylcard.static.festival.1"}));

  SocketTestClient ann(server.Port(), As(user));
  SocketTestClient bo(server.Port(), As(bob));
  const std::string annToken = StartExchange(ann);
  const auto statics = ann.NextMessage("exchange_card_get_static_card");
  ASSERT_TRUE(statics);
  // The socket names the card without the "qylcard." prefix that the mail and the user record put
  // before it.
  EXPECT_EQ(json::parse(*statics), json::parse(R"({"cards":["static.festival.1"]})"));
  const std::string bobToken = StartExchange(bo);
  EXPECT_NE(annToken, bobToken);

  // Ann's phone saw Bob's: each is sent the other's card, with the sender's token.
  ASSERT_TRUE(Send(ann, "update_users", {{"users", {annToken, bobToken}}}));
  // Bob has reported nothing yet, so one report from Ann has to serve both sides.
  const auto toAnn = ann.NextMessage("exchange_card_update_users");
  const auto toBob = bo.NextMessage("exchange_card_update_users");
  ASSERT_TRUE(toAnn && toBob);
  const json annGot = json::parse(*toAnn)["cards"];
  const json bobGot = json::parse(*toBob)["cards"];
  // Ann listed her own token as well as Bob's, and still gets one card: her own is not sent back
  // to her.
  ASSERT_EQ(annGot.size(), 1U);
  ASSERT_EQ(bobGot.size(), 1U);
  EXPECT_EQ(annGot[0]["userId"], bob.userId);
  EXPECT_EQ(annGot[0]["userName"], bob.username);
  EXPECT_EQ(annGot[0]["token"], bobToken);
  EXPECT_EQ(annGot[0]["qylcard"]["layoutId"], "layout.dusk");
  EXPECT_EQ(bobGot[0]["userId"], user.userId);
  EXPECT_EQ(bobGot[0]["token"], annToken);
  EXPECT_EQ(bobGot[0]["qylcard"]["layoutId"], "layout.tide");
  // The default makes a missing createTime fail in the same way as an empty one.
  EXPECT_FALSE(bobGot[0]["qylcard"].value("createTime", "").empty());
  // Seen again, from either side: nothing more is sent.
  ASSERT_TRUE(Send(bo, "update_users", {{"users", {bobToken, annToken}}}));
  ASSERT_TRUE(Send(ann, "update_users", {{"users", {bobToken}}}));
  // Silence can only be shown by waiting, so this takes a full second when it passes.
  EXPECT_EQ(ann.NextMessage("exchange_card_update_users", 1s), std::nullopt);

  // The server ends the exchange by closing both sockets.
  EXPECT_EQ(server.EndExchanges(), 2);
  EXPECT_TRUE(ann.WaitClosed(20s));
  EXPECT_TRUE(bo.WaitClosed(20s));

  const json annCards = Fetch(server, user, -1);
  ASSERT_EQ(annCards["cards"].size(), 1U);
  EXPECT_EQ(annCards["cardsBefore"], 0);
  EXPECT_EQ(annCards["cards"][0]["userId"], bob.userId);
  EXPECT_EQ(annCards["cards"][0]["qylcard"]["layoutId"], "layout.dusk");
  const int serial = annCards["cards"][0]["cardSerial"];
  // With the only card's serial as the cursor nothing newer is left, and that card itself makes
  // cardsBefore 1.
  EXPECT_EQ(Fetch(server, user, serial), json::parse(R"({"cards":[],"cardsBefore":1})"));
  ASSERT_EQ(Fetch(server, bob, -1)["cards"].size(), 1U);
  EXPECT_EQ(Fetch(server, bob, -1)["cards"][0]["userId"], user.userId);

  const json owned = UserRecord()["ownQylcards"];
  ASSERT_EQ(owned["qylcards"].size(), 1U);
  ASSERT_EQ(owned["staticQylcards"].size(), 1U);
  EXPECT_EQ(owned["staticQylcards"][0]["cardId"], "static.festival.1");
  EXPECT_FALSE(owned["staticQylcards"][0]["exchangeTime"].get<std::string>().empty());
  // This top-level list holds the cards still waiting; the one of the same name under ownQylcards
  // holds those already handed out.
  EXPECT_EQ(UserRecord()["staticQylcards"], json::array()) << "nothing waits any more";
}

// Both sockets connect without trouble. The refusal comes with the first exchange message, as a
// close, whether the token is absent or belongs to no user.
TEST_F(DevServerTest, ASocketWithoutAPlayerCannotExchange) {
  SocketTestClient anonymous(server.Port(), {});
  ASSERT_TRUE(Send(anonymous, "start_exchange_card", json::object()));
  EXPECT_TRUE(anonymous.WaitClosed(20s));
  SocketTestClient stranger(server.Port(), SocketTestClient::Options::WithHeaders({{"token", "0123456789abcdef"}}));
  ASSERT_TRUE(Send(stranger, "start_exchange_card", json::object()));
  EXPECT_TRUE(stranger.WaitClosed(20s));
}

// Starts its own server and not the fixture's, since the time limit is a command line option.
TEST(DevServerExchange, AnExchangeEndsWhenItsTimeIsUp) {
  DevServer::Options options;
  options.extraArgs = {"--exchange-seconds", "2"};
  DevServer server(options);
  const DevUser ann = server.CreateUser("Ann");
  SocketTestClient client(server.Port(), As(ann));
  StartExchange(client);
  // The client stays quiet after the start, so only the 2 second limit can end the exchange; the
  // rest of the 30 seconds is slack for a slow machine.
  EXPECT_TRUE(client.WaitClosed(30s));
}

TEST_F(DevServerTest, TheDevHelperRecordsAnExchangeLikeTheSocket) {
  const DevUser bob = server.CreateUser("Bob");
  const DevUser cid = server.CreateUser("Cid");
  server.Exchange(user.id, bob.id);
  server.Exchange(user.id, cid.id);
  const json cards = Fetch(server, user, -1);
  ASSERT_EQ(cards["cards"].size(), 2U);
  EXPECT_EQ(cards["cards"][0]["userId"], cid.userId) << "newest first";
  // The list runs from newest to oldest, so index 1 is Bob's card, and only that card lies at or
  // below its serial.
  const int older = cards["cards"][1]["cardSerial"];
  EXPECT_EQ(Fetch(server, user, older)["cardsBefore"], 1);
  // A newer exchange with the same player replaces the older card.
  server.Exchange(bob.id, user.id);
  // The ids are swapped this time, yet it counts as the same pair: the order goes from Cid, Bob to
  // Bob, Cid and the size stays 2.
  const json again = Fetch(server, user, -1);
  ASSERT_EQ(again["cards"].size(), 2U);
  EXPECT_EQ(again["cards"][0]["userId"], bob.userId);
  // Goes through Post() to see the status itself: a player can't exchange with themselves.
  EXPECT_EQ(server.Post("/dev/exchanges", json{{"_id", user.id}, {"with", user.id}}.dump()).status, 400);
}

}  // namespace
}  // namespace qylvane::testing
