// The streaming client: a body handed over in order as it arrives, a range request to the local game
// server's content, a handler that stops a transfer, a cancel, a server that is not there, and headers
// that would write lines of their own.
#include "engine/net/http_stream_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/testing/test_world.h"
#include "tests/engine/assets/remote_content_folder.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"

namespace engine {
namespace {

using qylvane::testing::LoopbackHttpServer;
using qylvane::testing::StepUntil;
using testing::TestWorld;

// What one transfer told its handlers. The two optionals tell "not called yet" from a real value:
// status is set by onResponse, result by onDone, so an empty result means the transfer hasn't been
// reported as ended.
struct Collected {
  std::optional<int> status;
  HttpHeaders headers;
  std::string body;
  // Number of onData calls; more than one shows that the body came in parts.
  int pieces = 0;
  std::optional<HttpStreamResult> result;
};

// Builds handlers that record into c and let the transfer run to its end; returning true means go
// on. They hold c by reference, so it must outlive the transfer or its cancel. A test may replace
// a single handler before passing the set to Start.
HttpStreamClient::Handlers Collect(Collected& c) {
  HttpStreamClient::Handlers handlers;
  handlers.onResponse = [&c](int status, const HttpHeaders& headers) {
    c.status = status;
    c.headers = headers;
    return true;
  };
  handlers.onData = [&c](const char* data, std::size_t size) {
    c.body.append(data, size);
    ++c.pieces;
    return true;
  };
  handlers.onDone = [&c](const HttpStreamResult& r) { c.result = r; };
  return handlers;
}

TEST(HttpStreamClient, ARangeOfAServedFileArrivesInPiecesWithItsStatusFirstAndItsEndLater) {
  TestWorld world;
  // 3 MiB is 3145728 bytes. With the range starting at 1000, the expected Content-Range is bytes
  // 1000-3145727/3145728, its last position being inclusive, and the body has 3144728 bytes.
  const std::string blob = testing_assets::NoiseBytes(3 * 1024 * 1024, 3);
  testing_assets::RemoteContentFolder folder({{"music.blob", "cueSheet", "music/blob.ogg", "g", blob}});
  Collected c;
  HttpStreamRequest request;
  request.url = folder.ResourceUrl() + "music/blob.ogg";
  request.headers = {{"Range", "bytes=1000-"}};
  HttpStreamClient::Current().Start(request, Collect(c));
  EXPECT_FALSE(c.result);
  ASSERT_TRUE(StepUntil(world, [&] { return c.result.has_value(); }));
  EXPECT_EQ(c.status, 206);
  EXPECT_EQ(FindHeader(c.headers, "content-range"),
            "bytes 1000-" + std::to_string(blob.size() - 1) + "/" + std::to_string(blob.size()));
  // Compared inside EXPECT_TRUE, so a mismatch doesn't print megabytes of noise.
  EXPECT_TRUE(c.body == blob.substr(1000));
  EXPECT_GT(c.pieces, 1) << "the body came whole, not streamed";
  EXPECT_TRUE(c.result->responded);
  EXPECT_EQ(c.result->status, 206);
  // Counts the bytes of this reply, not the size of the whole file.
  EXPECT_EQ(c.result->bodyBytes, static_cast<std::int64_t>(blob.size() - 1000));
  EXPECT_EQ(HttpStreamClient::Current().InFlight(), 0u);
}

// A server faster than the frame: each step hands over no more than its budget and the rest waits for
// the next steps, in order.
TEST(HttpStreamClient, AStepHandsOverAtMostItsBudgetSoAFastServerCannotHoldUpAFrame) {
  TestWorld world;
  // Five times the budget of one step, so the body can't be handed over in one or two polls.
  const std::string blob = testing_assets::NoiseBytes(5 * HttpStreamClient::kStepBytes, 4);
  testing_assets::RemoteContentFolder folder({{"music.blob", "cueSheet", "music/blob.ogg", "g", blob}});
  Collected c;
  HttpStreamClient& client = HttpStreamClient::Current();
  client.Start({folder.ResourceUrl() + "music/blob.ogg", {}, 10, 15}, Collect(c));
  std::size_t most = 0;
  int steps = 0;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls directly instead of stepping the world, so that the growth of the body around each call
  // is exactly what that one poll handed over.
  while (client.InFlight() > 0 && std::chrono::steady_clock::now() < giveUp) {
    const std::size_t before = c.body.size();
    client.Poll();
    most = std::max(most, c.body.size() - before);
    if (c.body.size() > before) ++steps;
  }
  // The polls moved the body, but onDone is delivered by a frame, so one Step is needed before the
  // result is looked at.
  world.Step();
  ASSERT_TRUE(c.result.has_value());
  EXPECT_TRUE(c.body == blob);
  // The bound leaves room for one piece beyond the budget.
  EXPECT_LE(most, HttpStreamClient::kStepBytes + HttpStreamClient::kPieceBytes);
  EXPECT_GE(steps, 5);
}

TEST(HttpStreamClient, AHandlerThatStopsEndsTheTransferAsAnAnswerThatWasRead) {
  TestWorld world;
  LoopbackHttpServer server([](const LoopbackHttpServer::Received&) {
    LoopbackHttpServer::Reply reply;
    reply.status = 404;
    reply.body = std::string(4096, 'x');
    return reply;
  });
  Collected c;
  HttpStreamClient::Handlers handlers = Collect(c);
  // Replaces the recording handler with one that goes on only for a 200, so the 404 makes it
  // return false.
  handlers.onResponse = [&c](int status, const HttpHeaders&) {
    c.status = status;
    return status == 200;
  };
  HttpStreamClient::Current().Start({server.Url("/missing"), {}, 10, 15}, std::move(handlers));
  ASSERT_TRUE(StepUntil(world, [&] { return c.result.has_value(); }));
  EXPECT_EQ(c.status, 404);
  // Stopping at the response means that onData never runs, although the server had 4096 bytes to
  // give.
  EXPECT_TRUE(c.body.empty());
  // Both flags are set: the handler ended the transfer, but the server did answer, so this is not
  // reported as a transport failure.
  EXPECT_TRUE(c.result->stopped);
  EXPECT_TRUE(c.result->responded);
  EXPECT_EQ(c.result->status, 404);
}

TEST(HttpStreamClient, ACancelledTransferTellsNothingAndAMissingServerIsNoAnswer) {
  TestWorld world;
  LoopbackHttpServer held([](const LoopbackHttpServer::Received&) {
    LoopbackHttpServer::Reply reply;
    reply.hold = true;
    return reply;
  });
  Collected cancelled, refused;
  const auto id = HttpStreamClient::Current().Start({held.Url("/slow"), {}, 10, 15}, Collect(cancelled));
  HttpStreamClient::Current().Start({"http://127.0.0.1:1/none", {}, 5, 15}, Collect(refused));
  // Cancelling only after the server has the request makes sure that a running transfer is
  // cancelled, not one that never started.
  ASSERT_TRUE(StepUntil(world, [&] { return held.received().size() == 1; }));
  HttpStreamClient::Current().Cancel(id);
  ASSERT_TRUE(StepUntil(world, [&] { return refused.result.has_value(); }));
  // Extra frames in which a leftover onDone of the cancelled transfer would show itself.
  for (int i = 0; i < 5; ++i) world.Step();
  // A cancelled transfer doesn't even get onDone, so whoever cancels must do its own cleaning up.
  EXPECT_FALSE(cancelled.result);
  EXPECT_FALSE(refused.result->responded);
  EXPECT_FALSE(refused.result->transportError.empty());
  EXPECT_EQ(HttpStreamClient::Current().InFlight(), 0u);
}

TEST(HttpStreamClient, AHeaderThatWouldWriteALineOfItsOwnIsNotSent) {
  TestWorld world;
  LoopbackHttpServer server([](const LoopbackHttpServer::Received&) { return LoopbackHttpServer::Reply{}; });
  // A line break in the value, a colon in the name, and an empty name. Each is reported through
  // onDone as not responded.
  for (const HttpHeaders& headers :
       {HttpHeaders{{"Range", "bytes=0-\r\nX-Injected: 1"}}, HttpHeaders{{"A:B", "1"}}, HttpHeaders{{"", "1"}}}) {
    Collected c;
    HttpStreamClient::Current().Start({server.Url("/x"), headers, 10, 15}, Collect(c));
    ASSERT_TRUE(StepUntil(world, [&] { return c.result.has_value(); }));
    EXPECT_FALSE(c.result->responded) << headers[0].first;
  }
  // None of the three requests reached the server, not even with the bad header left out.
  EXPECT_TRUE(server.received().empty());
}

}  // namespace
}  // namespace engine
