/*
 * Accept turns an upgrade request into a Session, which lives as long as a pending read, write or
 * timer holds its shared pointer. Incoming frames go from Read through OnFrame to the registered
 * handlers; outgoing ones go through Send into a queue that WriteNext empties one at a time. All
 * sessions share the endpoint's handler table, so a handler registered later also reaches
 * connections already open. Setting ended_ stops further sending, whichever way the connection
 * ends. Nothing here locks, so calls on a session and changes to the table must not run at the
 * same time.
 */
#include "devserver/socket_endpoint.h"

#include <openssl/rand.h>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <deque>

#include "devserver/json_field.h"

namespace devserver {

namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

// 1048576 bytes. Reading a larger message fails and ends the session; the client is told the same
// number as maxPayload.
constexpr std::size_t kMessageLimit = 1 << 20;
// What may wait to be sent to one client; a client that lets more pile up is not reading and is dropped.
constexpr std::size_t kQueueBytesLimit = 8 << 20;
constexpr std::size_t kQueueFramesLimit = 10000;

// 12 random bytes become 24 hex digits, high half first: the byte 0xAF gives "af".
std::string RandomId() {
  unsigned char bytes[12];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a socket id");
  static const char* digits = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id += digits[b >> 4];
    id += digits[b & 15];
  }
  return id;
}

class Session : public SocketEndpoint::Client, public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::chrono::milliseconds pingInterval, std::chrono::milliseconds pingTimeout,
          std::shared_ptr<SocketEndpoint::Handlers> handlers)
      : ws_(std::move(socket)),
        pingTimer_(ws_.get_executor()),
        pingInterval_(pingInterval),
        pingTimeout_(pingTimeout),
        handlers_(std::move(handlers)),
        engineId_(RandomId()),
        socketId_(RandomId()) {
    ws_.read_message_max(kMessageLimit);
  }

  // Separate from the constructor because shared_from_this needs a shared_ptr that already owns
  // the session. The token is looked up before the handshake is answered, so userId_ is settled
  // before the first event can arrive.
  void Start(http::request<http::string_body> request) {
    if (handlers_->identify) {
      if (const auto token = request.find("token"); token != request.end() && !token->value().empty()) {
        userId_ = handlers_->identify(std::string(token->value()));
      }
    }
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
      if (error) return;
      nlohmann::json open = {{"sid", self->engineId_},
                             {"upgrades", nlohmann::json::array()},
                             {"pingInterval", self->pingInterval_.count()},
                             {"pingTimeout", self->pingTimeout_.count()},
                             {"maxPayload", kMessageLimit}};
      // The open packet has to be the first frame, so it is queued before the ping timer starts
      // and before a client frame is read.
      self->Send("0" + JsonText(open));
      self->SchedulePing();
      self->Read();
    });
  }

  const std::string& Id() const override { return socketId_; }
  const std::string& UserId() const override { return userId_; }
  void Close() override { CloseSocket(); }

  void Emit(const std::string& event, const nlohmann::json& args) override {
    // Events are dropped until the client has joined the namespace with a "40" frame.
    if (!connected_) return;
    // The event name comes first and each element of args follows: "message" with ["m","p"] is
    // sent as 42["message","m","p"].
    nlohmann::json packet = nlohmann::json::array({event});
    for (const auto& a : args) packet.push_back(a);
    Send("42" + JsonText(packet));
  }

 private:
  void Read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->End();
      std::string frame = beast::buffers_to_string(self->buffer_.data());
      // The frame is copied out and the buffer emptied first, since the next read would append to
      // what is left. That read starts after OnFrame returns, so frames are handled in the order
      // they arrive.
      self->buffer_.consume(self->buffer_.size());
      if (!self->OnFrame(frame)) return self->CloseSocket();
      self->Read();
    });
  }

  // False for a frame that ends the connection (a close, or one that is not this protocol).
  bool OnFrame(const std::string& frame) {
    if (frame == "3") {
      awaitingPong_ = false;
      return true;
    }
    if (frame == "1") return false;
    if (frame.rfind("40", 0) == 0) {
      // A repeated connect is accepted without a second answer.
      if (connected_) return true;
      connected_ = true;
      Send("40" + JsonText(nlohmann::json({{"sid", socketId_}})));
      return true;
    }
    if (frame == "41") return false;
    // An event sent before the connect fails this test, falls through to the last line and ends
    // the connection.
    if (frame.rfind("42", 0) == 0 && connected_) {
      // A frame that is not an event, or nests too deep to walk, ends the connection.
      nlohmann::json packet;
      if (ReadJson(std::string_view(frame).substr(2), packet) != JsonRead::Ok || !packet.is_array() || packet.empty() ||
          !packet[0].is_string()) {
        return false;
      }
      std::string event = packet[0].get<std::string>();
      packet.erase(packet.begin());
      // A handler registered for the event's name comes first, so one registered for "message"
      // would keep the transactions below from being reached.
      if (auto found = handlers_->events.find(event); found != handlers_->events.end()) {
        found->second(shared_from_this(), packet);
        return true;
      }
      // An unknown event, or a "message" whose first argument is not a string, is ignored and the
      // connection stays open.
      if (event != "message" || packet.empty() || !packet[0].is_string()) return true;
      auto transaction = handlers_->transactions.find(packet[0].get<std::string>());
      if (transaction != handlers_->transactions.end()) {
        // A missing or non-string method or payload reaches the handler as an empty text:
        // ["exchangeCard","start"] gives "start" and "".
        const std::string method = packet.size() > 1 && packet[1].is_string() ? packet[1].get<std::string>() : "";
        const std::string payload = packet.size() > 2 && packet[2].is_string() ? packet[2].get<std::string>() : "";
        transaction->second(shared_from_this(), method, payload);
      } else if (packet.size() >= 3) {
        Emit("message", nlohmann::json::array({packet[1], packet[2]}));
      }
      return true;
    }
    // Frames starting with "6" or "2" are accepted and ignored; whatever else gets here ends the
    // connection.
    return frame.rfind("6", 0) == 0 || frame.rfind("2", 0) == 0;
  }

  // One round is the interval plus the whole timeout, as a pong clears the flag but does not
  // shorten the wait. With the defaults, a ping goes out after 25 seconds, the pong is checked 20
  // seconds later, and pings are thus 45 seconds apart.
  void SchedulePing() {
    pingTimer_.expires_after(pingInterval_);
    pingTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
      // Cancelling does not recall a handler whose timer has already expired, so ended_ is checked
      // as well as the error.
      if (error || self->ended_) return;
      self->awaitingPong_ = true;
      self->Send("2");
      self->pingTimer_.expires_after(self->pingTimeout_);
      self->pingTimer_.async_wait([self](beast::error_code error) {
        if (error || self->ended_) return;
        if (self->awaitingPong_) return self->CloseSocket();
        self->SchedulePing();
      });
    });
  }

  void Send(std::string frame) {
    if (ended_) return;
    queuedBytes_ += frame.size();
    queue_.push_back(std::move(frame));
    if (queuedBytes_ > kQueueBytesLimit || queue_.size() > kQueueFramesLimit) return Drop();
    // The frame being written stays at the front until its write is done, so a size of 1 means no
    // write is running. Starting a second one would break the rule of one write at a time.
    if (queue_.size() == 1) WriteNext();
  }

  // Ends the connection at once; the unsent frames go with the session (a write may still hold one).
  void Drop() {
    End();
    beast::get_lowest_layer(ws_).close();
  }

  void WriteNext() {
    ws_.text(true);
    // The buffer points into the queued string. It stays valid while other frames are added,
    // because push_back on a deque does not move existing elements.
    ws_.async_write(boost::asio::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      if (error) return self->End();
                      self->queuedBytes_ -= self->queue_.front().size();
                      self->queue_.pop_front();
                      if (!self->queue_.empty()) return self->WriteNext();
                      // A close that was waiting for the queued frames goes out once the last one
                      // is written.
                      if (self->closing_) self->SendClose();
                    });
  }

  // No frame is queued after this; the close frame follows the ones queued (one write at a time).
  void CloseSocket() {
    if (ended_) return;
    ended_ = true;
    closing_ = true;
    pingTimer_.cancel();
    if (queue_.empty()) SendClose();
  }

  void SendClose() {
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
  }

  // Marks the session as over without touching the socket, which is released when the last pending
  // operation lets go of the session.
  void End() {
    ended_ = true;
    pingTimer_.cancel();
  }

  websocket::stream<beast::tcp_stream> ws_;
  boost::asio::steady_timer pingTimer_;
  std::chrono::milliseconds pingInterval_;
  std::chrono::milliseconds pingTimeout_;
  std::shared_ptr<SocketEndpoint::Handlers> handlers_;
  std::string userId_;
  // The sid of the open packet. Handlers see socketId_ instead, which the client gets in the
  // answer to its namespace connect.
  std::string engineId_;
  std::string socketId_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::size_t queuedBytes_ = 0;
  bool connected_ = false;
  bool awaitingPong_ = false;
  bool ended_ = false;
  bool closing_ = false;
};

}  // namespace

SocketEndpoint::SocketEndpoint(std::chrono::milliseconds pingInterval, std::chrono::milliseconds pingTimeout)
    : pingInterval_(pingInterval), pingTimeout_(pingTimeout), handlers_(std::make_shared<Handlers>()) {}

bool SocketEndpoint::Wants(const http::request<http::string_body>& request) {
  if (!websocket::is_upgrade(request)) return false;
  std::string_view target(request.target().data(), request.target().size());
  // The query is cut off before comparing, so kEnginePath followed by "?EIO=4" matches; without a
  // "?" the whole target is compared.
  std::string_view path = target.substr(0, target.find('?'));
  return path == kEnginePath || path == kReviewEnginePath;
}

void SocketEndpoint::Accept(tcp::socket socket, http::request<http::string_body> request) {
  std::make_shared<Session>(std::move(socket), pingInterval_, pingTimeout_, handlers_)->Start(std::move(request));
}

// A second registration under the same name replaces the first.
void SocketEndpoint::On(const std::string& event, EventHandler handler) {
  handlers_->events[event] = std::move(handler);
}

void SocketEndpoint::OnTransaction(const std::string& transaction, TransactionHandler handler) {
  handlers_->transactions[transaction] = std::move(handler);
}

}  // namespace devserver
