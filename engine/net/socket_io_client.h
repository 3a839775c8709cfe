// A Socket.IO client connection manager for the default namespace over one WebSocket (Engine.IO 4,
// WebSocket transport only, no reconnection): the handshake, the server's pings answered, events both
// ways, and one end. What it reports runs inside its frame hook on the main thread, never inside the
// call that caused it, with one exception: Disconnect runs the disconnect handler before it returns, so
// that its caller can still see its own listeners called. The URL's path is the server's engine path,
// not a namespace. A connection whose namespace is not confirmed within the connect time-out (the peer
// never answers the upgrade, never sends its open packet, or never confirms the namespace) is given up:
// an error, then Closed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/net/http_client.h"

namespace engine {

// The manager's states, as 32-bit integers for callers that report them.
enum class SocketIOState : int32_t {
  Initial = 0,
  Opening = 1,
  Open = 2,
  Paused = 3,
  Reconnecting = 4,
  Closed = 5,
};

struct SocketIOError {
  enum class Kind {
    // The client's own failure: the connection, the transport, a frame it could not read.
    Internal,
    // An exception thrown by one of the handlers.
    Handler,
    // The server refused the namespace (its connect error).
    Server,
  };
  Kind kind = Kind::Internal;
  std::string message;
};

// The upgrade request as it is about to go out; a handshake hook may read and change its headers.
struct SocketIOHandshakeRequest {
  std::string url;
  HttpHeaders headers;
};

class SocketIOClient {
 public:
  using EventHandler = std::function<void(const nlohmann::json& arguments)>;

  // `url`: http(s)://host[:port]/engine/path (ws and wss are taken too).
  explicit SocketIOClient(std::string url);
  // Ends the connection without reporting anything more.
  ~SocketIOClient();
  SocketIOClient(const SocketIOClient&) = delete;
  SocketIOClient& operator=(const SocketIOClient&) = delete;

  static constexpr double kDefaultConnectTimeoutSeconds = 5;

  // Seconds from Open to the namespace's confirmation; set it before Open.
  void SetConnectTimeout(double seconds);

  // Handlers; set them before Open.
  void SetHandshakeHook(std::function<void(SocketIOHandshakeRequest&)> hook);
  void OnConnect(std::function<void()> handler);
  void OnDisconnect(std::function<void(const std::string& reason)> handler);
  void OnError(std::function<void(const SocketIOError&)> handler);
  // One handler per event name; the arguments after the name, as an array.
  void On(const std::string& event, EventHandler handler);

  // Initial to Opening; a failure shows as an error and Closed. Later calls do nothing.
  void Open();
  // Leaves the namespace and closes; the disconnect handler runs when the namespace was connected.
  void Disconnect();
  // Sends the event with its arguments (an array). Before the namespace is connected it is kept and sent
  // on connection; once closed, dropped.
  void Emit(const std::string& event, nlohmann::json arguments);

  SocketIOState State() const;
  // The session id the server gave the namespace; empty before.
  const std::string& Id() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
