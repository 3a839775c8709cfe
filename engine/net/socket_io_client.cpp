/*
 * Runs one connection as a state machine driven from a frame hook: Step drains the WebSocket's
 * events, OnFrame and OnPacket peel off the two framings, and the state moves from Opening to Open
 * to Closed. The server's open packet must come first and is answered with 40; its namespace
 * confirmation then releases the frames kept in unsent. Closed is final, and End and the refusals
 * set it before they close the socket, so late frames and repeated calls find nothing to do.
 * Handlers are copied before they run, because one may destroy the client and Detach clears the
 * originals.
 */
#include "engine/net/socket_io_client.h"

#include <chrono>
#include <exception>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/net/socket_io_packet.h"
#include "engine/net/web_socket_client.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// The WebSocket address of the engine path: ws(s) scheme, the path with a trailing slash, and the
// protocol's query.
std::string EngineUrl(const std::string& url) {
  std::string out = url;
  if (out.starts_with("https://")) {
    out = "wss://" + out.substr(8);
  } else if (out.starts_with("http://")) {
    out = "ws://" + out.substr(7);
  }
  std::string query;
  // The query is cut off before the path is looked for, so that a slash inside it is not taken for
  // the start of the path.
  if (size_t q = out.find('?'); q != std::string::npos) {
    query = out.substr(q + 1);
    out.resize(q);
  }
  size_t schemeEnd = out.find("://");
  size_t pathStart = schemeEnd == std::string::npos ? std::string::npos : out.find('/', schemeEnd + 3);
  if (pathStart == std::string::npos) out += '/';
  if (out.back() != '/') out += '/';
  out += "?EIO=4&transport=websocket";
  if (!query.empty()) out += "&" + query;
  return out;
}

}  // namespace

// Shared ownership lets Step keep the Impl alive while a handler destroys the client. The frame
// hook holds only a weak reference and so does not prolong its life.
struct SocketIOClient::Impl : std::enable_shared_from_this<Impl> {
  std::string url;
  std::function<void(SocketIOHandshakeRequest&)> handshakeHook;
  std::function<void()> onConnect;
  std::function<void(const std::string&)> onDisconnect;
  std::function<void(const SocketIOError&)> onError;
  std::unordered_map<std::string, EventHandler> handlers;

  SocketIOState state = SocketIOState::Initial;
  std::unique_ptr<WebSocketClient> ws;
  std::optional<EngineIOHandshake> engine;
  std::string sid;
  double connectTimeoutSeconds = SocketIOClient::kDefaultConnectTimeoutSeconds;
  Clock::time_point openedAt;
  Clock::time_point lastPing;
  std::vector<std::string> unsent;
  std::optional<SocketIOError> deferredError;
  std::vector<WebSocketEvent> events;
  FrameLoop* loop = nullptr;
  FrameLoop::HookId hook = 0;
  bool detached = false;

  // Needs a shared_ptr that already owns the Impl: weak_from_this is empty inside a constructor,
  // so the client's constructor calls this after make_shared.
  void Attach() {
    loop = &FrameLoop::Current();
    hook = loop->AddHook(FrameStage::Events, [weak = weak_from_this()] {
      if (auto self = weak.lock()) self->Step();
    });
  }

  // May run from a handler in the middle of Step. The socket is therefore closed but not freed
  // here, the flag ends the event loop, and with the handlers cleared nothing further up the stack
  // can report any more.
  void Detach() {
    detached = true;
    if (loop) loop->RemoveHook(hook);
    loop = nullptr;
    handshakeHook = nullptr;
    onConnect = nullptr;
    onDisconnect = nullptr;
    onError = nullptr;
    handlers.clear();
    if (ws) ws->Close();
  }

  void ReportError(SocketIOError::Kind kind, std::string message) {
    auto handler = onError;
    if (handler) handler(SocketIOError{kind, std::move(message)});
  }

  // Runs a handler; its exception becomes a handler error rather than escaping into the frame.
  template <class F>
  void Guarded(F&& call) {
    try {
      call();
    } catch (const std::exception& e) {
      ReportError(SocketIOError::Kind::Handler, e.what());
    } catch (...) {
      ReportError(SocketIOError::Kind::Handler, "unknown exception");
    }
  }

  void Open() {
    if (state != SocketIOState::Initial) return;
    state = SocketIOState::Opening;
    openedAt = Clock::now();
    SocketIOHandshakeRequest request{EngineUrl(url), {}};
    // The hook gets the request by reference and Connect reads it afterwards, so changes to the
    // URL and the headers both take effect. When it throws, no socket is made.
    if (auto hookCopy = handshakeHook) {
      bool threw = false;
      try {
        hookCopy(request);
      } catch (const std::exception& e) {
        threw = true;
        deferredError = SocketIOError{SocketIOError::Kind::Handler, e.what()};
      }
      if (threw) return Fail();
    }
    ws = std::make_unique<WebSocketClient>();
    if (Result<void> started = ws->Connect(request.url, request.headers); !started.ok()) {
      deferredError = SocketIOError{SocketIOError::Kind::Internal, started.error()};
      Fail();
    }
  }

  // A connection that never opened: Closed at once, its error reported from the next frame.
  void Fail() {
    state = SocketIOState::Closed;
    // With no socket, the next Step reports deferredError and goes no further.
    ws.reset();
  }

  void Send(const std::string& frame) {
    if (ws) ws->Send(frame);
  }

  void Emit(const std::string& event, nlohmann::json arguments) {
    if (state == SocketIOState::Closed) return;
    SocketIOPacket packet;
    packet.type = SocketIOPacketType::Event;
    packet.data = nlohmann::json::array();
    packet.data.push_back(event);
    // An array is spread behind the name, null adds nothing and any other value is one argument:
    // "move" with [1,2] goes out as 42["move",1,2], with {"x":1} as 42["move",{"x":1}].
    if (arguments.is_array()) {
      for (auto& a : arguments) packet.data.push_back(std::move(a));
    } else if (!arguments.is_null()) {
      packet.data.push_back(std::move(arguments));
    }
    std::string frame = packet.EncodeFrame();
    if (state == SocketIOState::Open) {
      Send(frame);
    } else {
      // Kept already encoded, before Open as well as during it; OnPacket sends the frames in the
      // order of the calls.
      unsent.push_back(std::move(frame));
    }
  }

  // The end of a connection that was made: Closed, the WebSocket closing, the disconnect handler once
  // when the namespace was connected.
  void End(const std::string& reason) {
    if (state == SocketIOState::Closed) return;
    // Read before the state is overwritten: a connection that ends while still Opening has no
    // disconnect to report.
    bool wasConnected = state == SocketIOState::Open;
    state = SocketIOState::Closed;
    unsent.clear();
    if (ws) ws->Close();
    if (wasConnected) {
      auto handler = onDisconnect;
      if (handler) Guarded([&] { handler(reason); });
    }
  }

  void ClientDisconnect() {
    // 41 is an Engine.IO message holding a Socket.IO disconnect. It must go out before End closes
    // the socket. Called before Open, End still sets Closed, and a later Open does nothing.
    if (state == SocketIOState::Open) Send("41");
    End("io client disconnect");
  }

  void Step() {
    // A handler below may destroy the client, which drops its reference; this one keeps the
    // members valid until Step returns.
    auto keep = shared_from_this();
    if (deferredError) {
      SocketIOError error = std::move(*deferredError);
      // Emptied before the handler runs, so the error is reported once.
      deferredError.reset();
      ReportError(error.kind, error.message);
    }
    if (!ws) return;
    events.clear();
    ws->Poll(events);
    for (auto& event : events) {
      // Checked before each event, since the handler of the one before may have destroyed the
      // client.
      if (detached) return;
      switch (event.kind) {
        case WebSocketEvent::Kind::Opened: break;
        case WebSocketEvent::Kind::Message: OnFrame(event.text); break;
        case WebSocketEvent::Kind::Closed:
          // A failure that arrives after the connection was ended here is no news and is not
          // reported; End likewise returns at once when already Closed.
          if (event.failed && state != SocketIOState::Closed) ReportError(SocketIOError::Kind::Internal, event.text);
          End(event.failed ? "transport error" : "transport close");
          break;
      }
    }
    if (detached || state == SocketIOState::Closed) return;
    // One clock, started in Open, covers the upgrade, the open packet and the namespace
    // confirmation together.
    if (state == SocketIOState::Opening &&
        Clock::now() - openedAt > std::chrono::duration<double>(connectTimeoutSeconds)) {
      return Refuse("the connection was not confirmed in time");
    }
    // Until the open packet arrives there are no ping times to measure against; the connect
    // time-out above covers that stretch.
    if (!engine) return;
    // A server that stops pinging is gone: the connection is lost.
    auto allowed = std::chrono::milliseconds(engine->pingIntervalMs + engine->pingTimeoutMs);
    // With the default 25000 and 20000 ms the server may be silent for 45 seconds. The events were
    // handled first, so a ping that was already waiting counts before the clock is read.
    if (Clock::now() - lastPing > allowed) End("ping timeout");
  }

  void Refuse(const std::string& why) {
    // The error handler runs first and may call Disconnect, so the state is read only afterwards;
    // End then finds Closed and does nothing.
    ReportError(SocketIOError::Kind::Internal, why);
    if (state == SocketIOState::Opening) {
      state = SocketIOState::Closed;
      if (ws) ws->Close();
      return;
    }
    End("parse error");
  }

  void OnFrame(const std::string& frame) {
    // One poll can bring several frames; those behind the one that ended the connection are
    // dropped.
    if (state == SocketIOState::Closed) return;
    Result<EngineIOPacket> decoded = SocketIOPacket::DecodeEngineIO(frame);
    if (!decoded.ok()) return Refuse(decoded.error());
    EngineIOPacket& packet = decoded.value();
    switch (packet.type) {
      case EngineIOPacketType::Open: {
        if (engine) return Refuse("a second open packet");
        Result<EngineIOHandshake> handshake = SocketIOPacket::DecodeHandshake(packet.data);
        if (!handshake.ok()) return Refuse(handshake.error());
        engine = std::move(handshake).value();
        // The ping clock starts with the open packet, so the first ping has the full allowance
        // too.
        lastPing = Clock::now();
        // 40 asks for the default namespace: an Engine.IO message holding a Socket.IO connect with
        // no payload.
        Send("40");
        return;
      }
      case EngineIOPacketType::Ping:
        lastPing = Clock::now();
        // 3 is the pong.
        Send("3");
        return;
      case EngineIOPacketType::Close: return End("transport close");
      case EngineIOPacketType::Message: return OnPacket(packet.data);
      default: return;
    }
  }

  void OnPacket(const std::string& text) {
    // A server that skips the open packet would leave the connection without ping limits, so its
    // messages are refused.
    if (!engine) return Refuse("a message before the open packet");
    Result<SocketIOPacket> decoded = SocketIOPacket::Decode(text);
    if (!decoded.ok()) return Refuse(decoded.error());
    SocketIOPacket& packet = decoded.value();
    if (packet.nsp != "/") return;
    switch (packet.type) {
      case SocketIOPacketType::Connect: {
        // A repeated confirmation is ignored; it neither replaces the sid nor runs the connect
        // handler again.
        if (state != SocketIOState::Opening) return;
        auto id = packet.data.is_object() ? packet.data.find("sid") : packet.data.end();
        if (!packet.data.is_object() || id == packet.data.end() || !id->is_string()) {
          return Refuse("namespace connect without a sid");
        }
        // This is the namespace's id, not the one in the open packet, which stays in engine.
        sid = id->get<std::string>();
        // Open is set and the kept frames are sent before the connect handler runs, so what the
        // handler emits goes out directly and behind them.
        state = SocketIOState::Open;
        for (const std::string& frame : unsent) Send(frame);
        unsent.clear();
        if (auto handler = onConnect) Guarded(handler);
        return;
      }
      case SocketIOPacketType::ConnectError: {
        std::string message = packet.data.is_string() ? packet.data.get<std::string>() : std::string();
        if (packet.data.is_object()) {
          auto m = packet.data.find("message");
          if (m != packet.data.end() && m->is_string()) message = m->get<std::string>();
        }
        ReportError(SocketIOError::Kind::Server, message);
        // A refusal while Opening ends without the disconnect handler, which is only for a
        // namespace that was connected; the error has already told the caller.
        if (state == SocketIOState::Opening) {
          state = SocketIOState::Closed;
          if (ws) ws->Close();
        } else {
          End("io server disconnect");
        }
        return;
      }
      case SocketIOPacketType::Disconnect: return End("io server disconnect");
      case SocketIOPacketType::Event: {
        if (state != SocketIOState::Open) return;
        // Decode lets an event through only as a non-empty array that starts with a string, so
        // reading the name here cannot fail.
        auto found = handlers.find(packet.data.front().get<std::string>());
        if (found == handlers.end()) return;
        // A copy, because the handler may replace its own entry through On, or destroy the client
        // and with it the map's contents.
        EventHandler handler = found->second;
        // The name is taken off, so ["move",1,2] reaches the handler as [1,2].
        packet.data.erase(packet.data.begin());
        Guarded([&] { handler(packet.data); });
        return;
      }
      default: return;
    }
  }
};

SocketIOClient::SocketIOClient(std::string url) : impl_(std::make_shared<Impl>()) {
  impl_->url = std::move(url);
  impl_->Attach();
}

// The Impl can outlive this call when a handler running inside Step destroys the client, so Detach
// silences it explicitly.
SocketIOClient::~SocketIOClient() { impl_->Detach(); }

void SocketIOClient::SetConnectTimeout(double seconds) { impl_->connectTimeoutSeconds = seconds; }

void SocketIOClient::SetHandshakeHook(std::function<void(SocketIOHandshakeRequest&)> hook) {
  impl_->handshakeHook = std::move(hook);
}
void SocketIOClient::OnConnect(std::function<void()> handler) { impl_->onConnect = std::move(handler); }
void SocketIOClient::OnDisconnect(std::function<void(const std::string&)> handler) {
  impl_->onDisconnect = std::move(handler);
}
void SocketIOClient::OnError(std::function<void(const SocketIOError&)> handler) { impl_->onError = std::move(handler); }
void SocketIOClient::On(const std::string& event, EventHandler handler) { impl_->handlers[event] = std::move(handler); }
void SocketIOClient::Open() { impl_->Open(); }
void SocketIOClient::Disconnect() { impl_->ClientDisconnect(); }
void SocketIOClient::Emit(const std::string& event, nlohmann::json arguments) {
  impl_->Emit(event, std::move(arguments));
}
SocketIOState SocketIOClient::State() const { return impl_->state; }
const std::string& SocketIOClient::Id() const { return impl_->sid; }

}  // namespace engine
