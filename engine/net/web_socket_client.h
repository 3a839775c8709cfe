// One client WebSocket connection (ws:// or wss://, TLS peers always verified) that never blocks and
// has no thread of its own: Poll, called from the frame loop on the main thread, runs the I/O that is
// ready and hands back what happened since the last call. Text frames only; sends go out in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/net/http_client.h"

namespace engine {

struct WebSocketEvent {
  enum class Kind { Opened, Message, Closed };
  Kind kind = Kind::Message;
  // The message text; for Closed, the reason.
  std::string text;
  // For Closed: the connection failed or broke rather than being closed by either side.
  bool failed = false;
};

class WebSocketClient {
 public:
  // Largest message taken; a bigger one closes the connection as failed.
  static constexpr size_t kMaxMessageBytes = 1 << 20;

  WebSocketClient();
  ~WebSocketClient();
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Starts the connection: the URL's scheme picks plain or TLS, and the headers go on the upgrade
  // request, replacing same-named ones. Refused (no connection, no events) for a URL this client cannot
  // reach or may not reach in clear (PlainHttpPolicy), or a header that would break the request's
  // lines; a second call is refused too.
  Result<void> Connect(const std::string& url, const HttpHeaders& headers);
  // Queued until the connection is open; dropped once it has closed.
  void Send(std::string text);
  // Closes with a normal close frame (or drops a connection still being made); Closed follows.
  void Close();
  // Runs ready I/O without waiting and appends the events since the last call.
  void Poll(std::vector<WebSocketEvent>& events);
  bool Open() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
