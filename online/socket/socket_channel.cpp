/*
 * Runs the Socket.IO connection and hands incoming messages to listeners by name. Connect builds a
 * client, attaches its handlers and opens it; each "message" event then reaches OnMessage, whose
 * first argument picks the listener. Connect leaves the listeners alone, so they can be set
 * beforehand, while a disconnect removes them and they must be set again.
 */
#include "online/socket/socket_channel.h"

#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/net/http_client.h"
#include "online/sdk/sdk_helper.h"

namespace qylvane {

SocketChannel::SocketChannel() { engine::FrameLoop::Current(); }

SocketChannel& SocketChannel::Current() { return engine::Runtime::Current().Get<SocketChannel>(); }

bool SocketChannel::Connected() const { return manager_ && manager_->State() == engine::SocketIOState::Open; }

engine::SocketIOState SocketChannel::Status() const {
  if (!manager_) {
    engine::Log::Info("SocketIOStatus: _manager is null");
    return engine::SocketIOState::Closed;
  }
  return manager_->State();
}

void SocketChannel::Connect(std::function<void(bool)> onConnect) {
  if (!SDKHelper::LoggedIn()) {
    if (onConnect) onConnect(false);
    return;
  }
  if (Connected()) {
    engine::Runtime::Current().mainThread().Post([onConnect] {
      if (onConnect) onConnect(true);
    });
    return;
  }
  std::string url = SDKHelper::BuildSocketIOUrl("").value_or(std::string());
  auto manager = std::make_unique<engine::SocketIOClient>(url);
  manager->SetConnectTimeout(connectTimeoutSeconds);
  // The SDK's headers are fetched when the handshake is made, not when Connect is called. Each one
  // first removes entries of the same name, so the request never carries two values for it.
  manager->SetHandshakeHook([this, url](engine::SocketIOHandshakeRequest& request) {
    for (const auto& header : SDKHelper::GetRequestHeaders(url)) {
      std::erase_if(request.headers, [&](const auto& h) { return engine::SameHeaderName(h.first, header.first); });
      request.headers.push_back(header);
    }
    // Copied after the merge, so socketIORequest() shows the headers as they are sent.
    socketIORequest_ = request;
  });
  manager->OnConnect([onConnect] {
    if (onConnect) onConnect(true);
  });
  manager->OnDisconnect([this](const std::string&) { OnDisconnected(); });
  manager->OnError([](const engine::SocketIOError& error) {
    switch (error.kind) {
      case engine::SocketIOError::Kind::Internal:
        engine::Log::Error("Internal error! Message: " + error.message);
        break;
      case engine::SocketIOError::Kind::Handler: engine::Log::Error("Exception in an event handler!"); break;
      case engine::SocketIOError::Kind::Server: engine::Log::Error("Server error! Message: " + error.message); break;
    }
  });
  manager->On("message", [this](const nlohmann::json& arguments) { OnMessage(arguments); });
  // The old manager goes first so that it reports nothing more.
  manager_ = std::move(manager);
  // Opened last, when the handlers are attached and manager_ already holds this client, so a
  // callback that calls Send reaches the new connection.
  manager_->Open();
}

void SocketChannel::Disconnect() {
  // The manager goes first, while the listeners are still there: if it reports the disconnect
  // during this call, the "disconnect" listener is still found. manager_ itself is kept, so
  // HasManager() stays true.
  if (manager_) manager_->Disconnect();
  messageListeners_.clear();
}

void SocketChannel::SetMessageListener(const std::string& name, MessageListener listener) {
  messageListeners_[name] = std::move(listener);
}

void SocketChannel::Send(const std::string& transactionName, const std::string& methodName,
                         const std::string& payload) {
  if (manager_) manager_->Emit("message", nlohmann::json::array({transactionName, methodName, payload}));
}

void SocketChannel::OnMessage(const nlohmann::json& arguments) {
  // A message without a text name, or with a name nobody listens to, is dropped silently.
  if (arguments.empty() || !arguments[0].is_string()) return;
  auto found = messageListeners_.find(arguments[0].get<std::string>());
  if (found == messageListeners_.end()) return;
  std::optional<std::string> payload;
  if (arguments.size() > 1) {
    const nlohmann::json& second = arguments[1];
    // Text is passed on without quotes, and other values as compact JSON: ["a", {"n": 1}] gives
    // {"n":1}. The replace handler puts a substitute character for invalid UTF-8, where the
    // default would throw.
    payload = second.is_string() ? second.get<std::string>()
                                 : second.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // A copy: the listener may replace itself or disconnect.
  MessageListener listener = found->second;
  if (listener) listener(payload);
}

void SocketChannel::OnDisconnected() {
  if (auto found = messageListeners_.find("disconnect"); found != messageListeners_.end()) {
    MessageListener listener = found->second;
    if (listener) listener(std::nullopt);
  }
  // Cleared after the call, so listeners set from within the "disconnect" listener are removed
  // too.
  messageListeners_.clear();
}

}  // namespace qylvane
