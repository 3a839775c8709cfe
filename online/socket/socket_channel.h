// The game's one live channel to the game server: the state behind QylvaneServer's socket operations
// (the current Socket.IO manager, the message listeners by name, the last handshake request). It lives
// in the runtime; the game reaches it through QylvaneServer's static operations. Connections are made
// only while the SDK reports a player logged in, never reconnect, give up when the server does not
// confirm them in time, and a disconnect clears every listener after calling the one named "disconnect".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/socket_io_client.h"

namespace qylvane {

class SocketChannel {
 public:
  // A listener gets the message's payload as text; none when the message carried none (and for the
  // "disconnect" listener).
  using MessageListener = std::function<void(const std::optional<std::string>& payload)>;

  // Makes the frame loop first, so that it outlives the managers' frame hooks.
  SocketChannel();

  static SocketChannel& Current();

  // A connection not confirmed within this long is given up and reads Closed (the client settings'
  // "socketConnectTimeoutSeconds").
  double connectTimeoutSeconds = engine::SocketIOClient::kDefaultConnectTimeoutSeconds;

  bool Connected() const;
  // Closed when there is no manager, after logging that.
  engine::SocketIOState Status() const;
  // onConnect(false) at once when logged out; otherwise a new manager replaces the old one and
  // onConnect(true) follows the server's confirmation. An open channel is kept and confirmed again on
  // the main-thread queue.
  void Connect(std::function<void(bool)> onConnect);
  void Disconnect();
  void SetMessageListener(const std::string& name, MessageListener listener);
  // Emits "message" [transaction, method, payload] on the manager whatever its state; nothing without one.
  void Send(const std::string& transactionName, const std::string& methodName, const std::string& payload);

  const std::map<std::string, MessageListener>& messageListeners() const { return messageListeners_; }
  // The upgrade request of the last handshake, with the SDK's headers set on it.
  const std::optional<engine::SocketIOHandshakeRequest>& socketIORequest() const { return socketIORequest_; }
  bool HasManager() const { return manager_ != nullptr; }

 private:
  void OnMessage(const nlohmann::json& arguments);
  void OnDisconnected();

  std::unique_ptr<engine::SocketIOClient> manager_;
  std::map<std::string, MessageListener> messageListeners_;
  std::optional<engine::SocketIOHandshakeRequest> socketIORequest_;
};

}  // namespace qylvane
