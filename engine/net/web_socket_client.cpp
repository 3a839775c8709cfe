/*
 * Runs a WebSocket client as a chain of Boost.Asio callbacks that advance only while the caller
 * polls. Connect checks the URL and headers, builds a plain or TLS session and starts the name
 * lookup, whose handler starts the TCP connect, then TLS where asked for, then the upgrade. After
 * that one read is kept pending and queued texts are written one at a time. Handlers put events in
 * a shared pending list, which Poll hands to the caller, and the first Closed event is the last
 * one reported.
 */
#include "engine/net/web_socket_client.h"

#include <openssl/ssl.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <charconv>
#include <chrono>
#include <deque>
#include <optional>

#include "engine/net/plain_http_policy.h"

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(10);

struct WebSocketUrl {
  bool tls = false;
  std::string host;
  std::string port;
  std::string target;
};

// Cuts the text after the scheme at the first / or ?, then splits the front part into host and
// port. With ws, localhost:8080?x=1 gives host localhost, port 8080 and target /?x=1; with no port
// the scheme picks 443 or 80. The scheme must be in lower case.
Result<WebSocketUrl> ParseUrl(const std::string& url) {
  WebSocketUrl out;
  std::string_view rest(url);
  if (rest.starts_with("wss://")) {
    out.tls = true;
    rest.remove_prefix(6);
  } else if (rest.starts_with("ws://")) {
    rest.remove_prefix(5);
  } else {
    return Error("not a WebSocket URL");
  }
  size_t slash = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, slash);
  std::string_view target = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
  if (authority.empty() || authority.find('@') != std::string_view::npos) return Error("bad WebSocket host");
  for (char c : url) {
    // The cast makes bytes from 0x80 up compare as large values, so where char is signed UTF-8
    // text is not mistaken for control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return Error("WebSocket URL holds a space or control");
  }
  std::string_view host = authority;
  std::string_view port = out.tls ? "443" : "80";
  // An IPv6 literal holds colons of its own, so its brackets mark where it ends: [::1]:9000 gives
  // host ::1 and port 9000.
  if (authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return Error("bad WebSocket host");
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return Error("bad WebSocket host");
      port = after.substr(1);
    }
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  unsigned number = 0;
  auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
  // The whole port must be digits and in range: 80a stops the parse before the end, 70000 fits the
  // integer but exceeds 65535, and a bare colon after the host leaves an empty port.
  if (host.empty() || port.empty() || ec != std::errc() || ptr != port.data() + port.size() || number == 0 ||
      number > 65535) {
    return Error("bad WebSocket port");
  }
  out.host = std::string(host);
  out.port = std::string(port);
  out.target = target.front() == '?' ? "/" + std::string(target) : std::string(target);
  return out;
}

bool BreaksLine(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

// One connection's streams and operations; the handlers run only inside Poll (io.poll), on the caller's
// thread, and only record what happened.
struct SessionBase {
  virtual ~SessionBase() = default;
  virtual void Start(const tcp::resolver::results_type& endpoints) = 0;
  virtual void Send(std::string text) = 0;
  virtual void Close() = 0;
  virtual void Abort() = 0;
  virtual bool Open() const = 0;
};

// Members are destroyed in reverse order, so the session and the resolver go before the io_context
// and TLS context they use; keep the contexts declared first.
struct WebSocketClient::Impl {
  asio::io_context io;
  asio::ssl::context tlsContext{asio::ssl::context::tls_client};
  tcp::resolver resolver{io};
  std::unique_ptr<SessionBase> session;
  std::vector<WebSocketEvent> pending;
  bool connectCalled = false;
  bool closedReported = false;

  // Drops whatever comes after the first Closed, so a write that fails once the peer has closed
  // adds no second ending.
  void Report(WebSocketEvent event) {
    if (closedReported) return;
    if (event.kind == WebSocketEvent::Kind::Closed) closedReported = true;
    pending.push_back(std::move(event));
  }
  void Fail(const std::string& reason) { Report({WebSocketEvent::Kind::Closed, reason, true}); }

  ~Impl() {
    // Cancel what is in flight and let the aborted handlers run, so none outlives the streams.
    closedReported = true;
    if (session) session->Abort();
    resolver.cancel();
    io.restart();
    io.poll();
  }
};

namespace {

template <class Ws>
class Session : public SessionBase {
 public:
  template <class... StreamArgs>
  Session(WebSocketClient::Impl& owner, WebSocketUrl url, HttpHeaders headers, StreamArgs&... streamArgs)
      : owner_(owner), ws_(streamArgs...), url_(std::move(url)), headers_(std::move(headers)) {
    ws_.read_message_max(WebSocketClient::kMaxMessageBytes);
  }

  void Start(const tcp::resolver::results_type& endpoints) override {
    // Close may have come during the name lookup; its Abort set broken_, and connecting now would
    // reopen a dropped socket.
    if (broken_) return;
    auto& lowest = beast::get_lowest_layer(ws_);
    lowest.expires_after(kConnectTimeout);
    lowest.async_connect(endpoints, [this](beast::error_code ec, const tcp::endpoint& endpoint) {
      if (ec) return Broken("connect", ec);
      hostHeader_ = url_.host + ":" + std::to_string(endpoint.port());
      SecureThenHandshake();
    });
  }

  void Send(std::string text) override {
    if (closing_ || broken_) return;
    queue_.push_back(std::move(text));
    if (open_) Flush();
  }

  void Close() override {
    if (closing_ || broken_) return;
    closing_ = true;
    // There is no open WebSocket to send a close frame on, so the socket is dropped and Closed is
    // reported here; the aborted handlers find broken_ set and stay silent.
    if (!open_) {
      Abort();
      owner_.Report({WebSocketEvent::Kind::Closed, "closed before it opened", false});
      return;
    }
    // A write in progress finishes first; the close frame follows it.
    if (!writing_) SendClose();
  }

  // Unlike Broken, this reports nothing; with broken_ set, the handlers it cancels end quietly.
  void Abort() override {
    broken_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  bool Open() const override { return open_ && !closing_ && !broken_; }

 private:
  void SecureThenHandshake();

  void Handshake() {
    // The WebSocket stream brings its own timeouts, set on the next line, so the TCP timer is
    // switched off; left running, it would cut the connection after its 10 seconds.
    beast::get_lowest_layer(ws_).expires_never();
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    ws_.set_option(websocket::stream_base::decorator([headers = headers_](websocket::request_type& request) {
      for (const auto& [name, value] : headers) request.set(name, value);
    }));
    ws_.async_handshake(hostHeader_, url_.target, [this](beast::error_code ec) {
      if (ec) return Broken("handshake", ec);
      open_ = true;
      owner_.Report({WebSocketEvent::Kind::Opened, {}, false});
      Read();
      if (closing_) {
        SendClose();
      } else {
        Flush();
      }
    });
  }

  // Keeps one read going by starting the next from its own handler. A close frame from the peer
  // ends the loop as a normal Closed; an error, a binary message or one above the size limit ends
  // it as a failure through Broken.
  void Read() {
    ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
      if (ec == websocket::error::closed) {
        open_ = false;
        const auto& said = ws_.reason().reason;
        std::string reason = said.empty() ? "closed" : std::string(said.data(), said.size());
        owner_.Report({WebSocketEvent::Kind::Closed, reason, false});
        return;
      }
      if (ec) return Broken("read", ec);
      if (!ws_.got_text()) {
        buffer_.consume(buffer_.size());
        return Broken("read", websocket::error::bad_data_frame);
      }
      owner_.Report({WebSocketEvent::Kind::Message, beast::buffers_to_string(buffer_.data()), false});
      buffer_.consume(buffer_.size());
      Read();
    });
  }

  // Beast allows one write at a time, so writing_ holds back later calls and the handler starts
  // the next. The text stays at the front of the queue until its write completes because the
  // buffer only points at it; push_back on a deque leaves it in place.
  void Flush() {
    if (writing_ || queue_.empty() || broken_) return;
    writing_ = true;
    ws_.text(true);
    ws_.async_write(asio::buffer(queue_.front()), [this](beast::error_code ec, size_t) {
      writing_ = false;
      if (ec) return Broken("write", ec);
      queue_.pop_front();
      // A Close made during the write takes effect here, and texts still queued behind it are not
      // sent.
      if (closing_) return SendClose();
      Flush();
    });
  }

  void SendClose() {
    if (closeSent_ || broken_) return;
    closeSent_ = true;
    ws_.async_close(websocket::close_code::normal, [this](beast::error_code ec) {
      // The read in progress reports the end once the peer answers the close.
      if (ec) Broken("close", ec);
    });
  }

  // Only the first failure is reported: closing the socket makes the other pending operations fail
  // too, and broken_ turns those calls away.
  void Broken(const char* step, beast::error_code ec) {
    open_ = false;
    if (broken_) return;
    broken_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    owner_.Fail(std::string("WebSocket ") + step + " failed: " + ec.message());
  }

  WebSocketClient::Impl& owner_;
  Ws ws_;
  WebSocketUrl url_;
  HttpHeaders headers_;
  std::string hostHeader_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool closeSent_ = false;
  bool broken_ = false;
};

using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Both specialisations must be seen before Connect instantiates Session, so they stand above it.
template <>
void Session<PlainWs>::SecureThenHandshake() {
  Handshake();
}

template <>
void Session<TlsWs>::SecureThenHandshake() {
  auto& tls = ws_.next_layer();
  // SNI names the wanted host so that a server with several sites can choose its certificate; it
  // has to be set before the handshake.
  if (!SSL_set_tlsext_host_name(tls.native_handle(), url_.host.c_str())) {
    return Broken("TLS set-up",
                  beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
  }
  tls.set_verify_mode(asio::ssl::verify_peer);
  tls.set_verify_callback(asio::ssl::host_name_verification(url_.host));
  beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
  tls.async_handshake(asio::ssl::stream_base::client, [this](beast::error_code ec) {
    if (ec) return Broken("TLS handshake", ec);
    Handshake();
  });
}

}  // namespace

WebSocketClient::WebSocketClient() : impl_(std::make_unique<Impl>()) {
  impl_->tlsContext.set_default_verify_paths();
  impl_->tlsContext.set_verify_mode(asio::ssl::verify_peer);
}

WebSocketClient::~WebSocketClient() = default;

Result<void> WebSocketClient::Connect(const std::string& url, const HttpHeaders& headers) {
  if (impl_->connectCalled) return Error("this WebSocket has already connected");
  Result<WebSocketUrl> parsed = ParseUrl(url);
  if (!parsed.ok()) return Error(parsed.error());
  if (std::string refused = PlainHttpPolicy::Current().Refusal(url); !refused.empty()) return Error(refused);
  for (const auto& [name, value] : headers) {
    if (name.empty() || BreaksLine(name) || name.find(':') != std::string::npos || BreaksLine(value)) {
      return Error("a handshake header cannot be sent");
    }
  }
  // Set only after the checks pass, so a refused Connect can be tried again with another URL or
  // other headers.
  impl_->connectCalled = true;
  WebSocketUrl target = std::move(parsed).value();
  if (target.tls) {
    impl_->session = std::make_unique<Session<TlsWs>>(*impl_, target, headers, impl_->io, impl_->tlsContext);
  } else {
    impl_->session = std::make_unique<Session<PlainWs>>(*impl_, target, headers, impl_->io);
  }
  impl_->resolver.async_resolve(target.host, target.port,
                                [impl = impl_.get()](beast::error_code ec, tcp::resolver::results_type results) {
                                  if (ec) return impl->Fail("WebSocket resolve failed: " + ec.message());
                                  impl->session->Start(results);
                                });
  return Result<void>::Success();
}

void WebSocketClient::Send(std::string text) {
  if (impl_->session) impl_->session->Send(std::move(text));
}

void WebSocketClient::Close() {
  if (impl_->session) impl_->session->Close();
}

void WebSocketClient::Poll(std::vector<WebSocketEvent>& events) {
  // A poll that runs out of work leaves the io_context stopped, and later polls would return at
  // once without the restart.
  impl_->io.restart();
  impl_->io.poll();
  for (auto& event : impl_->pending) events.push_back(std::move(event));
  impl_->pending.clear();
}

bool WebSocketClient::Open() const { return impl_->session && impl_->session->Open(); }

}  // namespace engine
