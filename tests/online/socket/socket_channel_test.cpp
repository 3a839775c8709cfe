/*
 * Runs the game's socket channel through the QylvaneServer calls, against a loopback Socket.IO
 * peer in most tests and a local game server in the last one. A scripted SDK supplies the login
 * state, address and headers, so it has to be installed before ConnectWebSocket is called. Results
 * come back only as the test world's frames are stepped, so the tests wait on conditions and then
 * compare what the listeners heard with what the peer recorded. The tests also follow what a close
 * leaves behind: the manager stays and reports Closed, while the listeners are cleared after
 * "disconnect" has been called once.
 */
#include "online/socket/socket_channel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "engine/text/json_writer.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_optional_interfaces.h"
#include "online/server/qylvane_server.h"
#include "tests/support/dev_server.h"
#include "tests/support/frame_pump.h"
#include "tests/support/socket_io_peer.h"
#include "tests/support/stub_sdk.h"

namespace qylvane {
namespace {

using engine::LogLevel;
using engine::SocketIOState;
using engine::testing::TestWorld;
using testing::SocketIOPeer;
using testing::StepUntil;

// An SDK whose login state, socket address and request headers the test sets.
class SocketSDK : public testing::StubSDK {
 public:
  // Logged in by default, because a logged-out SDK makes ConnectWebSocket answer false at once;
  // the logged-out test switches this off before it connects.
  SocketSDK() { loggedIn = true; }

  std::string socketUrl;
  // Each address the headers were asked for, in order, so a test can show that they were asked for
  // once or not at all.
  std::vector<std::string> headerUrls;

  std::string BuildSocketIOUrl(const std::string& path) override { return socketUrl + path; }
  RequestHeaders GetRequestHeaders(const std::string& url) override {
    headerUrls.push_back(url);
    return headers;
  }
};

// A payload with one field. The name given in Fields is the JSON key the peer sees, so {"u1","u2"}
// travels as {"users":["u1","u2"]}.
struct UpdateUsers {
  std::vector<std::string> users;
  static constexpr auto Fields() { return engine::FieldList(engine::Field("users", &UpdateUsers::users)); }
};

// A world, a peer and a logged-in SDK pointing at it; what the listeners received.
struct Rig {
  TestWorld world;
  SocketIOPeer peer{150};
  std::shared_ptr<SocketSDK> sdk = std::make_shared<SocketSDK>();
  // Listener name and payload in the order of the calls. A nullopt payload means the listener was
  // called without one, which is not the same as an empty string.
  std::vector<std::pair<std::string, std::optional<std::string>>> heard;
  // One entry for each connect callback. ConnectAndWait waits for this to be non-empty, so it has
  // to be cleared before a second connect in the same test.
  std::vector<bool> connectResults;

  Rig() {
    sdk->socketUrl = peer.Origin() + SocketIOPeer::EnginePath();
    sdk->headers = {{"game-id", "qylvane"}, {"device-id", "d-1"}, {"token", "tok"}, {"accept-language", "en"}};
    SDKHelper::SetImplement(sdk);
  }

  // The listener carries its own name, so several listeners can share one list and still be told
  // apart. It writes into this rig, which has to stay alive while frames are stepped.
  void Listen(const std::string& name) {
    QylvaneServer::SetMessageListener(
        name, [this, name](const std::optional<std::string>& payload) { heard.emplace_back(name, payload); });
  }

  // The assertions leave only this function when they fail; the calling test carries on with its
  // next line.
  void ConnectAndWait() {
    QylvaneServer::ConnectWebSocket([this](bool ok) { connectResults.push_back(ok); });
    ASSERT_TRUE(StepUntil(world, [&] { return !connectResults.empty(); }));
    ASSERT_EQ(connectResults, std::vector<bool>{true});
  }

  bool WaitForPeer(const std::string& key, int count) {
    // Polling comes before counting within each step, so a report picked up on this frame ends the
    // wait on this frame. More reports than asked for also satisfy it.
    return StepUntil(world, [&] {
      peer.Poll();
      return peer.Count(key) >= count;
    });
  }
};

TEST(SocketChannel, LoggedOutMeansFalseAtOnceAndNoManager) {
  TestWorld world;
  auto sdk = std::make_shared<SocketSDK>();
  sdk->loggedIn = false;
  SDKHelper::SetImplement(sdk);
  std::vector<bool> results;
  QylvaneServer::ConnectWebSocket([&](bool ok) { results.push_back(ok); });
  // No frame has been stepped yet, so the callback ran inside ConnectWebSocket itself.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(SocketChannel::Current().HasManager());
  EXPECT_FALSE(QylvaneServer::SocketIOConnected());
  EXPECT_EQ(QylvaneServer::SocketIOStatus(), SocketIOState::Closed);
  // Asking for the status without a manager writes this line, so the check has to come after the
  // queries above.
  EXPECT_TRUE(world.log().Contains("SocketIOStatus: _manager is null"));
  // Nothing to send on, nothing to disconnect; listeners still go when asked.
  QylvaneServer::SendMessage("exchangeCard", "start_exchange_card", nullptr);
  // The FAIL() shows that disconnecting without a manager clears the listener without calling it.
  QylvaneServer::SetMessageListener("disconnect", [](const std::optional<std::string>&) { FAIL(); });
  QylvaneServer::DisconnectWebSocket();
  EXPECT_TRUE(SocketChannel::Current().messageListeners().empty());
  // The connect gave up before it asked the SDK for any headers.
  EXPECT_TRUE(sdk->headerUrls.empty());
}

TEST(SocketChannel, ConnectsWithTheSDKHeadersAndSendsTheGameMessages) {
  Rig rig;
  rig.Listen("echo");
  rig.ConnectAndWait();
  EXPECT_TRUE(QylvaneServer::SocketIOConnected());
  EXPECT_EQ(QylvaneServer::SocketIOStatus(), SocketIOState::Open);
  // The client's open state and the peer's report arrive separately, so the report is awaited
  // before its headers are read.
  ASSERT_TRUE(rig.WaitForPeer("connected", 1));
  nlohmann::json headers = rig.peer.Last("connected")["headers"];
  // Only the SDK's headers are compared; whatever else the upgrade request carries is ignored.
  for (const auto& [name, value] : rig.sdk->headers) EXPECT_EQ(headers[name], value) << name;
  EXPECT_EQ(rig.sdk->headerUrls, std::vector<std::string>{rig.sdk->socketUrl});
  ASSERT_TRUE(QylvaneServer::SocketIORequest().has_value());
  EXPECT_EQ(engine::FindHeader(QylvaneServer::SocketIORequest()->headers, "token"), "tok");

  QylvaneServer::SendMessage("exchangeCard", "start_exchange_card", nullptr);
  UpdateUsers users{{"u1", "u2"}};
  QylvaneServer::SendMessage("exchangeCard", "update_users", &users);
  ASSERT_TRUE(rig.WaitForPeer("event", 2));
  std::vector<nlohmann::json> events;
  // The reports also hold connections and pongs, so the events are picked out before they are
  // indexed.
  for (const auto& r : rig.peer.Reports())
    if (r.contains("event")) events.push_back(r);
  EXPECT_EQ(events[0]["event"], "message");
  // The payload travels as JSON text in a string, not as a nested object, and a null payload
  // becomes "{}" rather than a missing argument.
  EXPECT_EQ(events[0]["args"], nlohmann::json::array({"exchangeCard", "start_exchange_card", "{}"}));
  EXPECT_EQ(events[1]["args"], nlohmann::json::array({"exchangeCard", "update_users", R"({"users":["u1","u2"]})"}));
  // The peer echoes each payload back as the message "echo": string payloads arrive bare.
  ASSERT_TRUE(StepUntil(rig.world, [&] { return rig.heard.size() == 2; }));
  EXPECT_EQ(rig.heard[0].second, "{}");
  EXPECT_EQ(rig.heard[1].second, R"({"users":["u1","u2"]})");

  // Connecting again while open keeps the channel and confirms it on a later frame.
  std::vector<bool> again;
  QylvaneServer::ConnectWebSocket([&](bool ok) { again.push_back(ok); });
  EXPECT_TRUE(again.empty());
  ASSERT_TRUE(StepUntil(rig.world, [&] { return !again.empty(); }));
  EXPECT_EQ(again, std::vector<bool>{true});
  // The count is still one after polling, so the second connect opened no new connection.
  rig.peer.Poll();
  EXPECT_EQ(rig.peer.Count("connected"), 1);
}

TEST(SocketChannel, IncomingMessagesReachTheirListenerAndTheRestAreDropped) {
  Rig rig;
  for (const char* name : {"exchange_card_start_exchange_card", "exchange_card_update_users", "bare"}) rig.Listen(name);
  rig.ConnectAndWait();
  // Six messages go out and three are heard. A string payload arrives bare, an object arrives as
  // JSON text, and a message without a payload arrives as nullopt.
  rig.peer.Emit("message", {"exchange_card_start_exchange_card", "token-1"});
  // This one and the next two must be dropped: a name without a listener, a name that is not a
  // string, and an event other than "message".
  rig.peer.Emit("message", {"nobody_listens", "x"});
  rig.peer.Emit("message", {7, "numbered"});
  rig.peer.Emit("other", {"exchange_card_update_users", "wrong event"});
  rig.peer.Emit("message", {"exchange_card_update_users", {{"cards", {1, 2}}}});
  rig.peer.Emit("message", {"bare"});
  // The last message emitted is one that is heard, so by the time three have arrived the dropped
  // ones have had their turn.
  ASSERT_TRUE(StepUntil(rig.world, [&] { return rig.heard.size() == 3; }));
  using Heard = std::pair<std::string, std::optional<std::string>>;
  EXPECT_EQ(rig.heard[0], Heard("exchange_card_start_exchange_card", "token-1"));
  EXPECT_EQ(rig.heard[1], Heard("exchange_card_update_users", R"({"cards":[1,2]})"));
  EXPECT_EQ(rig.heard[2], Heard("bare", std::nullopt));
  // A later listener under a name replaces the earlier one.
  std::vector<std::string> replaced;
  QylvaneServer::SetMessageListener("bare",
                                    [&](const std::optional<std::string>& p) { replaced.push_back(p.value_or("-")); });
  rig.peer.Emit("message", {"bare", "second"});
  ASSERT_TRUE(StepUntil(rig.world, [&] { return !replaced.empty(); }));
  EXPECT_EQ(replaced, std::vector<std::string>{"second"});
  // Still three: the replaced listener was not called alongside the new one.
  EXPECT_EQ(rig.heard.size(), 3u);
}

TEST(SocketChannel, AServerCloseCallsDisconnectOnceClearsTheListenersAndStaysClosed) {
  Rig rig;
  rig.Listen("disconnect");
  rig.Listen("exchange_card_get_static_card");
  rig.ConnectAndWait();
  // Several ping intervals pass with the channel open.
  ASSERT_TRUE(rig.WaitForPeer("pong", 3));
  EXPECT_TRUE(QylvaneServer::SocketIOConnected());
  rig.peer.CloseAll();
  ASSERT_TRUE(StepUntil(rig.world, [&] { return QylvaneServer::SocketIOStatus() == SocketIOState::Closed; }));
  using Heard = std::pair<std::string, std::optional<std::string>>;
  // Only the "disconnect" listener is called, without a payload; the other one is removed without
  // hearing anything.
  EXPECT_EQ(rig.heard, std::vector<Heard>{Heard("disconnect", std::nullopt)});
  EXPECT_TRUE(SocketChannel::Current().messageListeners().empty());
  // The manager outlives the close, so Closed is its own state and not the answer for a missing
  // manager, which would have logged the line checked below.
  EXPECT_TRUE(SocketChannel::Current().HasManager());
  EXPECT_FALSE(QylvaneServer::SocketIOConnected());
  EXPECT_FALSE(rig.world.log().Contains("SocketIOStatus: _manager is null"));
  // Disconnecting again calls nobody.
  QylvaneServer::DisconnectWebSocket();
  EXPECT_EQ(rig.heard.size(), 1u);

  // A fresh connect replaces the manager; the old one never came back on its own.
  rig.connectResults.clear();
  rig.ConnectAndWait();
  // The client can see its connect answered before the peer has logged the second connection.
  EXPECT_TRUE(rig.WaitForPeer("connected", 2));
  // These extra frames give an unwanted reconnect by the old manager time to show up as a third
  // connection.
  rig.world.StepFrames(5);
  rig.peer.Poll();
  EXPECT_EQ(rig.peer.Count("connected"), 2);
}

TEST(SocketChannel, DisconnectWebSocketCallsDisconnectOnceAndKeepsTheManager) {
  Rig rig;
  rig.Listen("disconnect");
  rig.Listen("exchange_card_update_users");
  rig.ConnectAndWait();
  QylvaneServer::DisconnectWebSocket();
  using Heard = std::pair<std::string, std::optional<std::string>>;
  // No frame has been stepped since the call, so "disconnect" was called from within
  // DisconnectWebSocket.
  EXPECT_EQ(rig.heard, std::vector<Heard>{Heard("disconnect", std::nullopt)});
  EXPECT_TRUE(SocketChannel::Current().messageListeners().empty());
  EXPECT_EQ(QylvaneServer::SocketIOStatus(), SocketIOState::Closed);
  ASSERT_TRUE(rig.WaitForPeer("disconnected", 1));
  // Once the peer has seen the close, further frames would deliver a late close event; it must not
  // call "disconnect" a second time.
  rig.world.StepFrames(5);
  EXPECT_EQ(rig.heard.size(), 1u);
  // Sending on a closed manager reaches nobody.
  QylvaneServer::SendMessage("exchangeCard", "start_exchange_card", nullptr);
  // Frames are stepped before the poll so that a message sent by mistake would have time to reach
  // the peer.
  rig.world.StepFrames(5);
  rig.peer.Poll();
  EXPECT_EQ(rig.peer.Count("event"), 0);
}

TEST(SocketChannel, AConnectionThatFailsLogsTheInternalErrorAndShowsClosed) {
  TestWorld world;
  auto sdk = std::make_shared<SocketSDK>();
  {
    // The peer lives only for this block. Its address is kept as a string, so the connect below
    // goes to an origin where the peer no longer listens.
    SocketIOPeer gone;
    sdk->socketUrl = gone.Origin() + SocketIOPeer::EnginePath();
  }
  SDKHelper::SetImplement(sdk);
  std::vector<bool> results;
  QylvaneServer::ConnectWebSocket([&](bool ok) { results.push_back(ok); });
  // The log is what the test waits for, since a failed connection does not call the connect
  // callback, as the last check shows.
  ASSERT_TRUE(StepUntil(world, [&] { return world.log().ContainsSubstring("Internal error! Message: "); }));
  EXPECT_EQ(QylvaneServer::SocketIOStatus(), SocketIOState::Closed);
  EXPECT_TRUE(results.empty());
}

TEST(SocketChannel, TheLocalGameServerTakesTheChannelAndStartsAnExchangeForItsPlayer) {
  TestWorld world;
  testing::DevServer server;
  auto sdk = std::make_shared<SocketSDK>();
  sdk->socketUrl = server.Url() + "/websocket/tovrakgames.qylvane";
  // The server knows the socket's player from the upgrade's token.
  sdk->headers = {{"token", server.ClientConfig().token}};
  SDKHelper::SetImplement(sdk);
  std::vector<std::pair<std::string, std::optional<std::string>>> heard;
  // The names are string literals, so the pointer each listener captures stays valid after the
  // loop.
  for (const char* name : {"exchange_card_start_exchange_card", "disconnect"}) {
    QylvaneServer::SetMessageListener(
        name, [&heard, name](const std::optional<std::string>& payload) { heard.emplace_back(name, payload); });
  }
  std::vector<bool> results;
  QylvaneServer::ConnectWebSocket([&](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(StepUntil(world, [&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<bool>{true});
  QylvaneServer::SendMessage("exchangeCard", "start_exchange_card", nullptr);
  ASSERT_TRUE(StepUntil(world, [&] { return heard.size() == 1; }));
  EXPECT_EQ(heard[0].first, "exchange_card_start_exchange_card");
  ASSERT_TRUE(heard[0].second.has_value());
  // The server makes up this payload, so the test asks only that there is one and that it is not
  // empty.
  EXPECT_FALSE(heard[0].second->empty());
  // The server going away ends the channel: "disconnect" once, no listeners left.
  server.Stop();
  ASSERT_TRUE(StepUntil(world, [&] { return QylvaneServer::SocketIOStatus() == SocketIOState::Closed; }));
  // The first entry is the exchange's answer and the second the disconnect; a repeated
  // "disconnect" would make three.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard.back(), (std::pair<std::string, std::optional<std::string>>("disconnect", std::nullopt)));
  EXPECT_TRUE(SocketChannel::Current().messageListeners().empty());
}

}  // namespace
}  // namespace qylvane
