/*
 * Sends requests through HttpClient to servers running on the same machine and checks what comes
 * back to the caller. Send only starts a transfer; polling moves it along, its completion waits in
 * the main-thread queue, and a frame of the TestWorld then runs the callback. So the tests keep
 * the result in an optional and step frames until it is filled, with a TestWorld alive whenever
 * HttpClient::Current() is used. Failures take the same path as replies: the callback still runs,
 * with responded false and the reason in transportError. Callbacks capture locals by reference, so
 * those locals must outlive the request.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <boost/asio.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/net/plain_http_policy.h"
#include "engine/testing/test_world.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "tests/support/test_rsa_key.h"

namespace engine {
namespace {

using qylvane::testing::LoopbackHttpServer;
using qylvane::testing::StepUntil;
using testing::TestWorld;

// Answers with values that can't be mistaken for defaults: status 201, and a body and X-Method
// built from the request itself. X-Reply appears twice, differing in case and value, so a lookup
// shows both whether it ignores case and which duplicate it picks.
LoopbackHttpServer::Reply Echo(const LoopbackHttpServer::Received& request) {
  LoopbackHttpServer::Reply reply;
  reply.status = 201;
  reply.headers = {{"X-Reply", "first"}, {"x-reply", "second"}, {"X-Method", request.method}};
  reply.body = "echo:" + request.body;
  return reply;
}

TEST(HttpClient, ARequestGoesOutWithItsHeadersAndBodyAndItsReplyArrivesOnALaterFrame) {
  TestWorld world;
  LoopbackHttpServer server(Echo);
  std::optional<HttpResult> result;
  HttpRequestSpec request{
      "POST", server.Url("/cmd/after_play"), {{"version", "0.1.0"}, {"verify", "abc"}}, "{\"a\":1}"};
  HttpClient::Current().Send(request, [&](const HttpResult& r) { result = r; });
  // Not inside Send, nor in a drain of the queue before any frame has polled the transfer.
  EXPECT_FALSE(result);
  Runtime::Current().mainThread().Drain();
  EXPECT_FALSE(result);
  // A transfer counts as in flight from Send on, although nothing has been polled yet.
  EXPECT_EQ(HttpClient::Current().InFlight(), 1u);

  // An ASSERT, since the lines below dereference the optional and would be undefined on an empty
  // one.
  ASSERT_TRUE(StepUntil(world, [&] { return result.has_value(); }));
  EXPECT_TRUE(result->responded);
  EXPECT_EQ(result->status, 201);
  EXPECT_EQ(result->body, "echo:{\"a\":1}");
  // Echo sent X-Reply: first and then x-reply: second. The lookup ignores case and takes the
  // earlier of the two.
  EXPECT_EQ(result->Header("x-REPLY"), "first");
  EXPECT_EQ(result->Header("x-method"), "POST");
  // A name the reply lacks gives a value that tests false, so a caller can tell it from a header
  // that is present.
  EXPECT_FALSE(result->Header("sign"));
  EXPECT_EQ(HttpClient::Current().InFlight(), 0u);

  std::vector<LoopbackHttpServer::Received> seen = server.received();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/cmd/after_play");
  EXPECT_EQ(seen[0].body, "{\"a\":1}");
  EXPECT_EQ(FindHeader(seen[0].headers, "version"), "0.1.0");
  EXPECT_EQ(FindHeader(seen[0].headers, "verify"), "abc");
}

// Splits a frame into its parts: the transfers are finished by polling alone, then a single Step
// has to run the whole backlog of callbacks.
TEST(HttpClient, RepliesThatArriveTogetherAreAllDeliveredInOneFrame) {
  TestWorld world;
  LoopbackHttpServer server(Echo);
  HttpClient& client = HttpClient::Current();
  // One entry per callback, holding the frame number in which it ran.
  std::vector<int64_t> deliveredInFrame;
  for (int i = 0; i < 5; ++i) {
    client.Send({"GET", server.Url("/" + std::to_string(i)), {}, {}},
                [&](const HttpResult& r) { deliveredInFrame.push_back(world.time().frameCount()); });
  }
  // Transfers finish without a frame: their completions wait in the main-thread queue.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Only Poll is called here, never Step, so the queue isn't drained while the transfers end. The
  // deadline keeps a stuck transfer from looping forever; the assertion after the loop then
  // reports it.
  while (client.InFlight() > 0 && std::chrono::steady_clock::now() < give_up) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(client.InFlight(), 0u);
  // InFlight is already 0 with no callback run: it counts transfers, not results still to be
  // delivered.
  EXPECT_TRUE(deliveredInFrame.empty());
  world.Step();
  ASSERT_EQ(deliveredInFrame.size(), 5u);
  // The frame counter has not moved since Step, so a callback run in that step must carry this
  // same number. Five equal entries mean none was put off to a later frame.
  for (int64_t frame : deliveredInFrame) EXPECT_EQ(frame, world.time().frameCount());
}

TEST(HttpClient, NoReplyInTimeAndAClosedPortAreBothNoResponse) {
  TestWorld world;
  LoopbackHttpServer holding([](const LoopbackHttpServer::Received&) {
    LoopbackHttpServer::Reply reply;
    // A held reply is never sent, so the request reaches the server and then only the time limit
    // can end it.
    reply.hold = true;
    return reply;
  });
  uint16_t closedPort = 0;
  {
    // Lives just long enough to be given a port. Its destructor runs at the closing brace, leaving
    // a port number that this server no longer listens on.
    LoopbackHttpServer gone(Echo);
    closedPort = gone.port();
  }
  struct Case {
    const char* name;
    std::string url;
  };
  const Case cases[] = {{"held reply", holding.Url("/slow")},
                        {"closed port", "http://127.0.0.1:" + std::to_string(closedPort) + "/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<HttpResult> result;
    // The last value is the time limit, kept short because the held case has to wait it out in
    // full.
    HttpRequestSpec request{"POST", c.url, {}, "{}", 0.3};
    HttpClient::Current().Send(request, [&](const HttpResult& r) { result = r; });
    ASSERT_TRUE(StepUntil(world, [&] { return result.has_value(); }));
    EXPECT_FALSE(result->responded);
    // Status 0 goes with responded being false. A caller needs only one check for both cases;
    // transportError tells them apart.
    EXPECT_EQ(result->status, 0);
    EXPECT_FALSE(result->transportError.empty());
  }
}

// Bad headers are refused before anything goes on the network, yet the caller hears of it in the
// usual way, by a callback on a later frame.
TEST(HttpClient, AHeaderThatWouldWriteHeadersOfItsOwnIsNotSent) {
  TestWorld world;
  LoopbackHttpServer server(Echo);
  // In order: a line break in the value, a line break in the name, a colon in the name, and an
  // empty name. Written out as it stands, the first would become two header lines, mail-syncid: 7
  // and x-admin: 1.
  const HttpHeaders cases[] = {
      {{"mail-syncid", "7\r\nx-admin: 1"}}, {{"x\nInjected", "1"}}, {{"a:b", "1"}}, {{"", "1"}}};
  for (const HttpHeaders& headers : cases) {
    SCOPED_TRACE(headers[0].first);
    std::optional<HttpResult> result;
    HttpClient::Current().Send({"POST", server.Url("/"), headers, "{}"}, [&](const HttpResult& r) { result = r; });
    // Even a refusal known at once isn't reported from inside Send, so a caller may finish its own
    // setup after the call.
    EXPECT_FALSE(result);
    // One frame is enough here, as no network is involved; StepUntil would hide a refusal that
    // came late.
    world.Step();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->responded);
    EXPECT_NE(result->transportError.find("cannot be sent"), std::string::npos);
  }
  // Checked after all four cases: the refusal comes before a connection is opened, not merely
  // before the header is written.
  EXPECT_EQ(server.connectionsAccepted(), 0u);
}

TEST(HttpClient, AServerWhoseCertificateNoAuthorityVouchesForIsRefused) {
  TestWorld world;
  qylvane::testing::TestRsaKey key;
  LoopbackHttpServer server(
      [](const LoopbackHttpServer::Received&) {
        LoopbackHttpServer::Reply reply;
        // Would show up in result->body if the client went on past the failed handshake.
        reply.body = "must not be read";
        return reply;
      },
      key.SelfSignedTls());
  std::optional<HttpResult> result;
  HttpClient::Current().Send({"GET", server.Url("/"), {}, {}}, [&](const HttpResult& r) { result = r; });
  ASSERT_TRUE(StepUntil(world, [&] { return result.has_value(); }));
  EXPECT_FALSE(result->responded);
  EXPECT_TRUE(result->body.empty());
  // The message has to name the certificate, which separates this failure from a refused
  // connection or a time-out.
  EXPECT_NE(result->transportError.find("certificate"), std::string::npos) << result->transportError;
  // The refusal came from the handshake, not from a server that was not there.
  EXPECT_EQ(server.connectionsAccepted(), 1u);
  // The connection was accepted but no HTTP request came through it, so the request's headers
  // never reached the unverified server.
  EXPECT_TRUE(server.received().empty());
}

TEST(HttpClient, CancelledRequestsNeverCallBack) {
  TestWorld world;
  LoopbackHttpServer server(Echo);
  HttpClient& client = HttpClient::Current();
  int calls = 0;
  client.Send({"GET", server.Url("/a"), {}, {}}, [&](const HttpResult&) { ++calls; });
  client.Send({"GET", server.Url("/b"), {}, {}}, [&](const HttpResult&) { ++calls; });
  // One of them may already have finished and be waiting in the queue: it is voided too.
  for (int i = 0; i < 3; ++i) client.Poll();
  // Covers both stages a request can be in after three polls: still transferring, or finished with
  // its completion queued.
  client.CancelAll();
  EXPECT_EQ(client.InFlight(), 0u);
  // Gives a completion that survived the cancel several frames in which to run and raise the
  // count.
  world.StepFrames(5);
  EXPECT_EQ(calls, 0);
  // The client still works afterwards.
  std::optional<HttpResult> result;
  // CancelAll drops the requests, not the client: a later Send on the same object must complete as
  // usual.
  client.Send({"GET", server.Url("/c"), {}, {}}, [&](const HttpResult& r) { result = r; });
  ASSERT_TRUE(StepUntil(world, [&] { return result.has_value(); }));
  EXPECT_EQ(result->status, 201);
}

TEST(HttpClient, RequestsStillWaitingWhenTheRuntimeEndsAreDroppedWithoutACall) {
  // The server and the counter sit outside the inner scope, so both are still there while the
  // world is torn down and a wrongly delivered callback would be counted.
  LoopbackHttpServer server([](const LoopbackHttpServer::Received&) {
    LoopbackHttpServer::Reply reply;
    reply.hold = true;
    return reply;
  });
  int calls = 0;
  {
    TestWorld world;
    HttpClient::Current().Send({"GET", server.Url("/held"), {}, {}}, [&](const HttpResult&) { ++calls; });
    // Waits until the server holds the request. Otherwise the world could end before the transfer
    // had really begun, and the test would show nothing about one under way.
    ASSERT_TRUE(StepUntil(world, [&] { return !server.received().empty(); }));
    EXPECT_EQ(HttpClient::Current().InFlight(), 1u);
  }
  EXPECT_EQ(calls, 0);
}

// A server that answers every request with a body of `bytes` bytes, with its length declared or
// (closing the connection to end it) without.
class SizedBodyServer {
 public:
  // Port 0 lets the system pick a free port, which Url() reads back. The acceptor is already
  // listening before the thread starts, so a client may connect as soon as the constructor
  // returns. The thread takes one connection, so each request needs a server of its own.
  SizedBodyServer(size_t bytes, bool declared) : acceptor_(io_, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this, bytes, declared] {
      boost::system::error_code error;
      boost::asio::ip::tcp::socket socket(io_);
      acceptor_.accept(socket, error);
      if (error) return;
      boost::asio::streambuf request;
      // Reads up to the blank line that ends the request head, which is the whole request for a
      // GET without a body.
      boost::asio::read_until(socket, request, "\r\n\r\n", error);
      std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
      // Without this header the client can't know the size beforehand and has to apply its cap
      // while the bytes arrive.
      if (declared) head += "Content-Length: " + std::to_string(bytes) + "\r\n";
      head += "\r\n";
      boost::asio::write(socket, boost::asio::buffer(head), error);
      const std::string chunk(64 * 1024, 'z');
      // Sends chunks of 65536 bytes, the last cut to what is left: 262145 bytes go out as four
      // full chunks and one of 1 byte. A client that hangs up at its cap makes a write fail, and
      // the error ends the loop.
      for (size_t sent = 0; sent < bytes && !error; sent += chunk.size()) {
        boost::asio::write(socket, boost::asio::buffer(chunk.data(), std::min(chunk.size(), bytes - sent)), error);
      }
      socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, error);
    });
  }
  // The order matters: shutting the listening socket down wakes an accept that no client ever
  // answered, and only then can the join return. The thread uses the members, so it must end
  // before they are destroyed.
  ~SizedBodyServer() {
    boost::system::error_code ignored;
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    acceptor_.close(ignored);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + "/"; }

 private:
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  std::thread thread_;
};

TEST(HttpClient, AReplyLargerThanItsCapFailsAsATransportFailureWithNothingKept) {
  TestWorld world;
  // Equals 262144, the number the error message is searched for below; change both together.
  constexpr size_t kCap = 256 * 1024;
  struct Case {
    const char* name;
    size_t bytes;
    bool declared;
    bool taken;
  };
  // The middle pair fixes the boundary: 262145 bytes fail and 262144 are taken, so the cap itself
  // is still allowed.
  const Case cases[] = {
      {"declared, over the cap", 4 * kCap, true, false},         {"undeclared, over the cap", 4 * kCap, false, false},
      {"undeclared, just over the cap", kCap + 1, false, false}, {"undeclared, exactly the cap", kCap, false, true},
      {"declared, under the cap", kCap / 2, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SizedBodyServer server(c.bytes, c.declared);
    HttpRequestSpec request{"GET", server.Url(), {}, "", 10};
    request.maxReplyBytes = kCap;
    std::optional<HttpResult> result;
    HttpClient::Current().Send(request, [&](const HttpResult& r) { result = r; });
    ASSERT_TRUE(StepUntil(world, [&] { return result.has_value(); }));
    EXPECT_EQ(result->responded, c.taken) << result->transportError;
    if (c.taken) {
      EXPECT_EQ(result->body.size(), c.bytes);
    } else {
      // Nothing of the part that did arrive is handed over, so a caller can't take a cut body for
      // a whole one.
      EXPECT_TRUE(result->body.empty());
      EXPECT_NE(result->transportError.find("larger than 262144 bytes"), std::string::npos) << result->transportError;
    }
  }
  // 16 << 20 is 16777216 bytes; a request that sets no cap must accept at least that much.
  EXPECT_GE(HttpRequestSpec{}.maxReplyBytes, size_t{16} << 20) << "the default must hold any game-server reply";
}

TEST(HttpClient, PlainHttpGoesOnlyToLoopbackHostsUnlessTheDeveloperSettingAllowsMore) {
  TestWorld world;
  LoopbackHttpServer server(Echo);
  // 0.0.0.0 is no loopback address, yet a connection to it stays on this machine: if the refusal
  // failed, the request would reach the test's server and nowhere else.
  const std::string elsewhere = "http://0.0.0.0:" + std::to_string(server.port()) + "/cmd";
  // Sends one request and steps until it ends. The check is an EXPECT because an ASSERT can't be
  // used in a lambda that returns a value; on a time-out the caller gets a default HttpResult
  // instead.
  auto send = [&](const std::string& url) {
    std::optional<HttpResult> result;
    HttpClient::Current().Send({"POST", url, {{"token", "t-1"}}, "{}"}, [&](const HttpResult& r) { result = r; });
    EXPECT_TRUE(StepUntil(world, [&] { return result.has_value(); }));
    return result.value_or(HttpResult{});
  };
  HttpResult refused = send(elsewhere);
  EXPECT_FALSE(refused.responded);
  EXPECT_NE(refused.transportError.find("refused"), std::string::npos) << refused.transportError;
  EXPECT_EQ(server.connectionsAccepted(), 0u);

  EXPECT_TRUE(send(server.Url("/cmd")).responded);
  // From here on the very address refused above must go through, so the setting is read at each
  // request and not fixed once.
  PlainHttpPolicy::Current().allowAnyHost = true;
  EXPECT_TRUE(send(elsewhere).responded);
  // Two requests arrived: the loopback one and the one allowed by the setting. The refused one
  // left no trace.
  EXPECT_EQ(server.received().size(), 2u);
}

TEST(PlainHttpPolicy, KnowsLoopbackHostsAndRefusesOnlyPlainAddressesElsewhere) {
  TestWorld world;
  struct Case {
    const char* url;
    bool refused;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080/game/x", false},
      {"http://127.4.5.6/", false},
      {"http://[::1]:9000/", false},
      {"http://LOCALHOST:1/", false},
      {"ws://127.0.0.1:5/websocket/", false},
      {"https://game.example.com/game/x", false},
      {"wss://game.example.com/websocket/", false},
      {"http://game.example.com/game/x", true},
      {"HTTP://game.example.com/", true},
      {"http://128.0.0.1/", true},
      {"http://127.0.0.1.example.com/", true},
      {"http://0.0.0.0:8080/", true},
      {"ws://game.example.com/websocket/", true},
  };
  // Refusal returns the reason as text, and an empty text means the address is allowed.
  for (const Case& c : cases) EXPECT_EQ(!PlainHttpPolicy::Current().Refusal(c.url).empty(), c.refused) << c.url;
}

}  // namespace
}  // namespace engine
