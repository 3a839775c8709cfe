/*
 * Runs SocketIOClient against a real Socket.IO peer and against servers that stall or are missing,
 * and checks its states, events and errors. A client goes from Initial to Opening on Open, to Open
 * once its namespace connects, and to Closed for good. Handlers are set before Open and run while
 * the world is stepped, except that Disconnect calls its handler directly. The peer's own view
 * comes as reports, which a test must fetch with Poll before it reads Count or Last. An attempt
 * that fails gives an error and no disconnect, as there was no connection to lose.
 */
#include "engine/net/socket_io_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/socket_io_peer.h"

namespace engine {
namespace {

using qylvane::testing::SocketIOPeer;
using qylvane::testing::StepUntil;
using testing::TestWorld;

// A client on the peer's engine path that records what it is told.
struct Recorded {
  int connects = 0;
  std::vector<std::string> disconnects;
  std::vector<SocketIOError> errors;
  std::vector<nlohmann::json> echoes;
  std::vector<nlohmann::json> news;

  // Registers handlers that append to this object, so it must stay in place while the client can
  // still call them. The greet handler records replies: the peer sends a greet back with the
  // arguments it was given.
  void Watch(SocketIOClient& client) {
    client.OnConnect([this] { ++connects; });
    client.OnDisconnect([this](const std::string& reason) { disconnects.push_back(reason); });
    client.OnError([this](const SocketIOError& e) { errors.push_back(e); });
    client.On("greet", [this](const nlohmann::json& args) { echoes.push_back(args); });
    client.On("news", [this](const nlohmann::json& args) { news.push_back(args); });
  }
};

std::string EngineUrl(const SocketIOPeer& peer) { return peer.Origin() + SocketIOPeer::EnginePath(); }

TEST(SocketIOClient, TheHandshakeCarriesTheHookHeadersAndTheNamespaceConnects) {
  TestWorld world;
  SocketIOPeer peer;
  SocketIOClient client(EngineUrl(peer));
  Recorded seen;
  seen.Watch(client);
  std::string hookUrl;
  // Set before Open, because the hook runs while the handshake request is being built and can
  // still add headers to it.
  client.SetHandshakeHook([&](SocketIOHandshakeRequest& request) {
    hookUrl = request.url;
    request.headers.emplace_back("game-id", "qylvane");
    request.headers.emplace_back("token", "t-123");
  });
  EXPECT_EQ(client.State(), SocketIOState::Initial);
  client.Open();
  EXPECT_EQ(client.State(), SocketIOState::Opening);
  ASSERT_TRUE(StepUntil(world, [&] { return seen.connects > 0; }));
  EXPECT_EQ(client.State(), SocketIOState::Open);
  EXPECT_FALSE(client.Id().empty());
  // The hook sees the final address: the ws scheme, the engine path with a slash added, and the
  // query with the protocol version and transport.
  EXPECT_EQ(hookUrl, "ws://127.0.0.1:" + std::to_string(peer.Port()) + SocketIOPeer::EnginePath() +
                         "/?EIO=4&transport=websocket");
  ASSERT_TRUE(StepUntil(world, [&] {
    peer.Poll();
    return peer.Count("connected") > 0;
  }));
  nlohmann::json connection = peer.Last("connected");
  // Both sides must name the connection by the same id, the one the server gave out.
  EXPECT_EQ(connection["connected"], client.Id());
  EXPECT_EQ(connection["headers"]["game-id"], "qylvane");
  EXPECT_EQ(connection["headers"]["token"], "t-123");
  EXPECT_EQ(connection["query"]["EIO"], "4");
  EXPECT_EQ(seen.connects, 1);
  EXPECT_TRUE(seen.errors.empty());
}

TEST(SocketIOClient, EventsGoBothWaysWithTheirArguments) {
  TestWorld world;
  SocketIOPeer peer;
  SocketIOClient client(EngineUrl(peer));
  Recorded seen;
  seen.Watch(client);
  client.Open();
  // Sent before the namespace connects: kept and sent once it does.
  client.Emit("greet", {"hello", {{"n", 1}}, "\"quoted\" text"});
  ASSERT_TRUE(StepUntil(world, [&] { return !seen.echoes.empty(); }));
  // Handlers get the arguments alone, without the event name in front. Nested objects and quotes
  // come back unchanged.
  EXPECT_EQ(seen.echoes[0], nlohmann::json::array({"hello", {{"n", 1}}, "\"quoted\" text"}));
  peer.Poll();
  EXPECT_EQ(peer.Last("event")["event"], "greet");

  peer.Emit("news", {"extra", 42});
  // Nobody listens for this one. It lies between the two news events, so once the second has
  // arrived it has been passed over, and the checks below show it caused neither an error nor a
  // call to another handler.
  peer.Emit("unheard", {1});
  peer.Emit("news", nlohmann::json::array());
  ASSERT_TRUE(StepUntil(world, [&] { return seen.news.size() == 2; }));
  EXPECT_EQ(seen.news[0], nlohmann::json::array({"extra", 42}));
  // An event without arguments gives an empty array, not null, so a handler can treat it like the
  // others.
  EXPECT_EQ(seen.news[1], nlohmann::json::array());
  EXPECT_EQ(seen.echoes.size(), 1u);
  EXPECT_TRUE(seen.errors.empty());
}

TEST(SocketIOClient, PingsAreAnsweredAcrossSeveralIntervals) {
  TestWorld world;
  SocketIOPeer peer(100);
  SocketIOClient client(EngineUrl(peer));
  Recorded seen;
  seen.Watch(client);
  client.Open();
  ASSERT_TRUE(StepUntil(world, [&] {
    peer.Poll();
    // Five pongs mean the client answered five pings in a row, driven by nothing but the stepping
    // of the world.
    return peer.Count("pong") >= 5;
  }));
  EXPECT_EQ(client.State(), SocketIOState::Open);
  EXPECT_EQ(peer.Count("disconnected"), 0);
  // Still usable after the pings.
  client.Emit("greet", {"after pings"});
  ASSERT_TRUE(StepUntil(world, [&] { return !seen.echoes.empty(); }));
  EXPECT_TRUE(seen.disconnects.empty());
}

TEST(SocketIOClient, AServerCloseEndsTheClientOnceAndItDoesNotComeBack) {
  TestWorld world;
  SocketIOPeer peer(100);
  SocketIOClient client(EngineUrl(peer));
  Recorded seen;
  seen.Watch(client);
  client.Open();
  ASSERT_TRUE(StepUntil(world, [&] { return seen.connects == 1; }));
  peer.CloseAll();
  ASSERT_TRUE(StepUntil(world, [&] { return client.State() == SocketIOState::Closed; }));
  EXPECT_EQ(seen.disconnects, std::vector<std::string>{"io server disconnect"});
  // Unlike an emit before the connection, which is kept and sent later, one after the close is
  // dropped: the peer's event count is still 0 at the end.
  client.Emit("greet", {"too late"});

  // A second client lives through several pings meanwhile; the first never reconnects.
  SocketIOClient other(EngineUrl(peer));
  other.Open();
  // The wait also gives the first client time to come back if it were going to. The id check makes
  // sure that the latest pong belongs to the second client.
  ASSERT_TRUE(StepUntil(world, [&] {
    peer.Poll();
    return peer.Count("pong") >= 3 && peer.Last("pong")["pong"] == other.Id();
  }));
  // One connection for each client; a reconnect of the first would make it three.
  EXPECT_EQ(peer.Count("connected"), 2);
  EXPECT_EQ(client.State(), SocketIOState::Closed);
  EXPECT_EQ(seen.connects, 1);
  EXPECT_EQ(seen.disconnects.size(), 1u);
  EXPECT_EQ(peer.Count("event"), 0);
}

TEST(SocketIOClient, DisconnectRunsTheHandlerBeforeReturningAndTheServerSeesTheClientLeave) {
  TestWorld world;
  SocketIOPeer peer;
  SocketIOClient client(EngineUrl(peer));
  Recorded seen;
  seen.Watch(client);
  client.Open();
  ASSERT_TRUE(StepUntil(world, [&] { return seen.connects == 1; }));
  client.Disconnect();
  // Checked without stepping the world in between, so the handler must have run inside Disconnect.
  EXPECT_EQ(seen.disconnects, std::vector<std::string>{"io client disconnect"});
  EXPECT_EQ(client.State(), SocketIOState::Closed);
  ASSERT_TRUE(StepUntil(world, [&] {
    peer.Poll();
    return peer.Count("disconnected") == 1;
  }));
  // The peer's reason shows that the client said goodbye by a packet and did not just drop the
  // connection.
  EXPECT_EQ(peer.Last("disconnected")["reason"], "client namespace disconnect");
  // A second call on a closed client does nothing, and the handler isn't run again.
  client.Disconnect();
  EXPECT_EQ(seen.disconnects.size(), 1u);
}

TEST(SocketIOClient, AFailedConnectionIsAnInternalErrorAndClosedWithoutADisconnect) {
  TestWorld world;
  struct Case {
    const char* name;
    std::string url;
  };
  // A port that was free a moment ago: the peer is gone.
  int freePort = 0;
  {
    SocketIOPeer gone;
    freePort = gone.Port();
  }
  // One failure on the network and two in the address itself: a scheme that isn't a web one, and
  // 99999, which is beyond the highest port, 65535. All three must come out the same way.
  const std::vector<Case> cases = {
      {"nothing listens", "http://127.0.0.1:" + std::to_string(freePort) + "/websocket/x"},
      {"not a web address", "ftp://127.0.0.1/x"},
      {"bad port", "http://127.0.0.1:99999/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketIOClient client(c.url);
    Recorded seen;
    seen.Watch(client);
    client.Open();
    // Open itself doesn't throw for a bad address; the failure arrives through the error handler.
    ASSERT_TRUE(StepUntil(world, [&] { return !seen.errors.empty(); }));
    EXPECT_EQ(seen.errors[0].kind, SocketIOError::Kind::Internal);
    EXPECT_EQ(client.State(), SocketIOState::Closed);
    EXPECT_EQ(seen.connects, 0);
    EXPECT_TRUE(seen.disconnects.empty());
  }
}

TEST(SocketIOClient, AHandlerThatThrowsIsReportedAsAHandlerErrorAndTheConnectionStays) {
  TestWorld world;
  SocketIOPeer peer;
  SocketIOClient client(EngineUrl(peer));
  Recorded seen;
  seen.Watch(client);
  // Runs when the peer sends the greet back, so the exception starts inside the client's own event
  // delivery and must be caught there.
  client.On("greet", [](const nlohmann::json&) { throw std::runtime_error("listener broke"); });
  client.Open();
  client.Emit("greet", {"x"});
  ASSERT_TRUE(StepUntil(world, [&] { return !seen.errors.empty(); }));
  EXPECT_EQ(seen.errors[0].kind, SocketIOError::Kind::Handler);
  // The text of the exception is passed on unchanged, under a kind that sets it apart from
  // connection failures.
  EXPECT_EQ(seen.errors[0].message, "listener broke");
  EXPECT_EQ(client.State(), SocketIOState::Open);
}

// A WebSocket peer that takes the upgrade and then stalls: it says nothing at all, or sends only the
// Engine.IO open packet and never confirms the namespace.
class StalledPeer {
 public:
  // Serves a single connection on its own thread, using blocking calls. The socket is a member and
  // not a local of the thread, because the destructor has to reach it to end a read that is still
  // waiting.
  explicit StalledPeer(bool sendsOpenPacket)
      : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}), socket_(io_) {
    thread_ = std::thread([this, sendsOpenPacket] {
      boost::system::error_code error;
      acceptor_.accept(socket_, error);
      if (error) return;
      // Wraps socket_ by reference, so the WebSocket stream adds its framing but the member keeps
      // the connection.
      boost::beast::websocket::stream<boost::asio::ip::tcp::socket&> ws(socket_);
      ws.accept(error);
      if (error) return;
      if (sendsOpenPacket) {
        // The leading 0 marks the Engine.IO open packet; the JSON after it is the handshake. No
        // reply to the namespace connect follows, which is the stall wanted here.
        const std::string open =
            R"(0{"sid":"s1","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})";
        ws.write(boost::asio::buffer(open), error);
      }
      // Takes in whatever the client sends and answers none of it, until the client leaves or the
      // destructor shuts the socket down.
      boost::beast::flat_buffer buffer;
      while (!error) ws.read(buffer, error);
    });
  }
  ~StalledPeer() {
    // Unblocks the accept, or the read of a connection the client left open.
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    ::shutdown(socket_.native_handle(), SHUT_RDWR);
    // The thread uses the members, so it must have ended before they are destroyed.
    thread_.join();
  }
  std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/websocket/x";
  }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::ip::tcp::socket socket_;
  std::thread thread_;
};

// Whatever stalls, the connect is given up after its time-out: an internal error, then Closed, and no
// disconnect for a connection that was never made.
TEST(SocketIOClient, APeerThatNeverConfirmsTheConnectionIsGivenUpAfterTheConnectTimeOut) {
  TestWorld world;
  qylvane::testing::LoopbackHttpServer silent([](const qylvane::testing::LoopbackHttpServer::Received&) {
    qylvane::testing::LoopbackHttpServer::Reply reply;
    reply.hold = true;
    return reply;
  });
  StalledPeer quiet(false);
  StalledPeer opened(true);
  struct Case {
    const char* name;
    std::string url;
  };
  // Each case gets one step further than the one before: no upgrade, upgrade only, then the open
  // packet too. The time-out must therefore cover the whole way to a connected namespace, not just
  // the first step.
  const Case cases[] = {
      {"never answers the upgrade", silent.Url("/websocket/x")},
      {"upgrades and never opens", quiet.Url()},
      {"opens and never confirms the namespace", opened.Url()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketIOClient client(c.url);
    client.SetConnectTimeout(0.5);
    Recorded seen;
    seen.Watch(client);
    const auto start = std::chrono::steady_clock::now();
    client.Open();
    ASSERT_TRUE(StepUntil(
        world, [&] { return client.State() == SocketIOState::Closed; }, std::chrono::seconds(5)));
    // A little under the 0.5 seconds set above, to leave slack for timing. The lower bound shows
    // that the client waited and did not fail at once for another reason.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    // Exactly one error: giving up must not also report the closing of its own socket.
    ASSERT_EQ(seen.errors.size(), 1u);
    EXPECT_EQ(seen.errors[0].kind, SocketIOError::Kind::Internal);
    EXPECT_EQ(seen.connects, 0);
    EXPECT_TRUE(seen.disconnects.empty());
  }
  // Holds the default between 1 and 10 seconds: enough for a slow server, yet short enough that a
  // dead one is noticed.
  EXPECT_GT(SocketIOClient::kDefaultConnectTimeoutSeconds, 1.0);
  EXPECT_LE(SocketIOClient::kDefaultConnectTimeoutSeconds, 10.0);
}

}  // namespace
}  // namespace engine
