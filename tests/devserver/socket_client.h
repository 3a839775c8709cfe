// A Socket.IO client of the local server's live channel for its tests, over Boost.Beast: the WebSocket
// upgrade with the headers a test chooses, the Engine.IO open and the namespace connect, events out and
// frames in with a deadline, pings answered. It can also leave every frame unread, as a stalled peer.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/dev_server.h"

namespace qylvane::testing {

class SocketTestClient {
 public:
  struct Options {
    std::vector<HttpHeader> headers;  // sent with the upgrade (token, Origin...)
    std::string path = "/websocket/tovrakgames.qylvane/?EIO=4&transport=websocket";
    // A stalled peer: a small receive buffer, no reading, no namespace connect.
    bool stalled = false;

    static Options WithHeaders(std::vector<HttpHeader> headers) {
      Options options;
      options.headers = std::move(headers);
      return options;
    }
  };

  // Upgrades and (unless stalled) connects the default namespace; throws std::runtime_error on failure.
  SocketTestClient(int port, Options options);
  ~SocketTestClient();
  SocketTestClient(const SocketTestClient&) = delete;
  SocketTestClient& operator=(const SocketTestClient&) = delete;

  // Sends one text frame; false when the connection is gone (or the write did not end in time).
  bool SendFrame(const std::string& frame, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Emits a Socket.IO event with its arguments.
  bool Emit(const std::string& event, const nlohmann::json& args);
  // The next event (["name", args...]) within the limit, answering pings on the way; none on time-out
  // or when the connection has ended.
  std::optional<nlohmann::json> NextEvent(std::chrono::milliseconds limit = std::chrono::seconds(20));
  // The next "message" event whose first argument is `name`; its second argument (none if absent or
  // not within the limit).
  std::optional<std::string> NextMessage(const std::string& name,
                                         std::chrono::milliseconds limit = std::chrono::seconds(20));
  // Whether the server has ended the connection, waiting up to the limit for it.
  bool WaitClosed(std::chrono::milliseconds limit);

 private:
  void StartReading();
  std::optional<std::string> NextFrame(std::chrono::milliseconds limit);

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> frames_;
  bool reading_ = false;
  bool closed_ = false;
};

}  // namespace qylvane::testing
