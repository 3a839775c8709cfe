#include "devserver/http_server.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <memory>

namespace devserver {

namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

constexpr auto kIdleLimit = std::chrono::seconds(60);
// How long one answer may take to reach the client (a download included).
constexpr auto kWriteLimit = std::chrono::seconds(300);
constexpr std::size_t kBodyLimit = 1 << 20;
constexpr auto kLingerLimit = std::chrono::seconds(2);
constexpr std::size_t kLingerBytes = 64 << 20;
constexpr std::size_t kScratchSize = 64 << 10;
constexpr auto kFirstBackoff = std::chrono::milliseconds(10);
constexpr auto kLastBackoff = std::chrono::milliseconds(1000);

// A response body that is part of an open file, read in chunks while it is written: a download is
// never held whole in memory.
struct FileSliceBody {
  using value_type = std::shared_ptr<const FileSlice>;

  static std::uint64_t size(const value_type& slice) { return slice ? slice->Length() : 0; }

  class writer {
   public:
    using const_buffers_type = boost::asio::const_buffer;

    template <bool isRequest, class Fields>
    writer(const http::header<isRequest, Fields>&, const value_type& slice) : slice_(slice) {}

    void init(beast::error_code& error) {
      error = {};
      if (slice_) {
        position_ = slice_->Offset();
        remaining_ = slice_->Length();
      }
    }

    boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& error) {
      error = {};
      if (remaining_ == 0) return boost::none;
      const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, chunk_.size()));
      ssize_t got = 0;
      do {
        got = ::pread(slice_->Fd(), chunk_.data(), wanted, static_cast<off_t>(position_));
      } while (got < 0 && errno == EINTR);
      if (got <= 0) {
        // The file shrank or failed under the download: the connection ends short of its length.
        error =
            got == 0 ? beast::error_code(boost::asio::error::eof) : beast::error_code(errno, beast::system_category());
        return boost::none;
      }
      position_ += static_cast<std::uint64_t>(got);
      remaining_ -= static_cast<std::uint64_t>(got);
      return {{const_buffers_type(chunk_.data(), static_cast<std::size_t>(got)), remaining_ > 0}};
    }

   private:
    value_type slice_;
    std::uint64_t position_ = 0;
    std::uint64_t remaining_ = 0;
    std::array<char, 64 * 1024> chunk_{};
  };
};

template <class Body>
void FillHead(http::response<Body>& response, const HttpAnswer& answer, bool keepAlive) {
  response.result(static_cast<unsigned>(answer.status));
  response.version(11);
  response.set(http::field::server, "qylvane-devserver");
  response.set(http::field::content_type, answer.contentType);
  for (const auto& [name, value] : answer.headers) response.insert(name, value);
  response.keep_alive(keepAlive);
}

// One connection: read a request, answer it, and again while the client keeps the connection.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, const HttpServer::Handler& handler, SocketEndpoint* endpoint,
             const std::string& origin)
      : stream_(std::move(socket)), handler_(handler), endpoint_(endpoint), origin_(origin) {}

  void Start() { Read(); }

 private:
  void Read() {
    parser_.emplace();
    parser_->body_limit(kBodyLimit);
    stream_.expires_after(kIdleLimit);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              if (error) return self->OnRead(error);
                              self->OnHeader();
                            });
  }

  // An HTTP client that waits for "100 Continue" before a larger body (libcurl does, for a second) gets it
  // at once.
  void OnHeader() {
    if (!beast::iequals(parser_->get()[http::field::expect], "100-continue")) return ReadBody();
    auto proceed = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    http::async_write(stream_, *proceed, [self = shared_from_this(), proceed](beast::error_code error, std::size_t) {
      if (error) return;
      self->ReadBody();
    });
  }

  void ReadBody() {
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnRead(error); });
  }

  void OnRead(beast::error_code error) {
    if (error == http::error::end_of_stream) {
      stream_.socket().shutdown(tcp::socket::shutdown_send, error);
      return;
    }
    if (error) {
      // A request too large or garbled gets an answer; a dropped or idle connection just ends.
      if (error == http::error::body_limit ||
          error.category() == beast::error_code(http::error::bad_target).category()) {
        Write(Refusal(400, "malformed request"), false);
      }
      return;
    }
    const auto& request = parser_->get();
    // A web page in a browser may reach this loopback port; what it sends carries its own Origin.
    if (const auto origin = request.find(http::field::origin); origin != request.end() && origin->value() != origin_) {
      return Write(Refusal(403, "requests from another origin are refused"), false);
    }
    if (endpoint_ && SocketEndpoint::Wants(request)) {
      endpoint_->Accept(stream_.release_socket(), parser_->release());
      return;
    }
    HttpExchange exchange;
    exchange.method = std::string(request.method_string());
    exchange.target = std::string(request.target());
    for (const auto& field : request) {
      exchange.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    exchange.body = request.body();
    try {
      Write(handler_(exchange), request.keep_alive(), request.method() == http::verb::head);
    } catch (const std::exception& e) {
      // The router answers its own faults; this catches what is left (an answer HTTP cannot carry).
      std::cerr << "qylvane-devserver: an answer failed: " << e.what() << std::endl;
      Write(Refusal(500, "internal error"), false);
    }
  }

  // After the last answer, what the client still sends (the rest of a refused body) is read and dropped
  // for a while, so that closing does not reset the connection before the client has read the answer.
  void Linger() {
    if (!scratch_) {
      scratch_ = std::make_unique<char[]>(kScratchSize);
      stream_.expires_after(kLingerLimit);
    }
    stream_.async_read_some(boost::asio::buffer(scratch_.get(), kScratchSize),
                            [self = shared_from_this()](beast::error_code error, std::size_t n) {
                              self->lingered_ += n;
                              if (!error && self->lingered_ < kLingerBytes) self->Linger();
                            });
  }

  static HttpAnswer Refusal(int status, const std::string& message) {
    HttpAnswer answer;
    answer.status = status;
    answer.body = R"({"message":")" + message + R"(","code":)" + std::to_string(status) + "}";
    return answer;
  }

  void Write(const HttpAnswer& answer, bool keepAlive, bool headOnly = false) {
    const std::uint64_t length = answer.file ? answer.file->Length() : answer.body.size();
    // A HEAD answer, and any answer without a body, tells the length it would have and sends no bytes.
    if (headOnly || answer.status == 204 || answer.status == 304) {
      auto response = std::make_shared<http::response<http::empty_body>>();
      FillHead(*response, answer, keepAlive);
      if (answer.status != 204 && answer.status != 304) response->content_length(length);
      return Send(response, keepAlive);
    }
    if (answer.file) {
      auto response = std::make_shared<http::response<FileSliceBody>>();
      FillHead(*response, answer, keepAlive);
      response->body() = answer.file;
      response->content_length(length);
      return Send(response, keepAlive);
    }
    auto response = std::make_shared<http::response<http::string_body>>();
    FillHead(*response, answer, keepAlive);
    response->body() = answer.body;
    response->prepare_payload();
    Send(response, keepAlive);
  }

  template <class Response>
  void Send(const std::shared_ptr<Response>& response, bool keepAlive) {
    stream_.expires_after(kWriteLimit);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response, keepAlive](beast::error_code error, std::size_t) {
                        if (error) return;
                        if (!keepAlive) {
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send, error);
                          self->Linger();
                          return;
                        }
                        self->Read();
                      });
  }

  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  const HttpServer::Handler& handler_;
  SocketEndpoint* endpoint_;
  const std::string& origin_;
  std::unique_ptr<char[]> scratch_;
  std::size_t lingered_ = 0;
};

}  // namespace

HttpServer::HttpServer(boost::asio::io_context& io, Handler handler)
    : acceptor_(io), retryTimer_(io), handler_(std::move(handler)) {}

unsigned short HttpServer::Listen(unsigned short port) {
  const tcp::endpoint endpoint(boost::asio::ip::address_v4::loopback(), port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(boost::asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(boost::asio::socket_base::max_listen_connections);
  const unsigned short bound = acceptor_.local_endpoint().port();
  origin_ = "http://127.0.0.1:" + std::to_string(bound);
  Accept();
  return bound;
}

void HttpServer::Close() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
  retryTimer_.cancel();
}

void HttpServer::Accept() {
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (error == boost::asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (!error) {
      acceptBackoff_ = std::chrono::milliseconds(0);
      std::make_shared<Connection>(std::move(socket), handler_, endpoint_, origin_)->Start();
      return Accept();
    }
    // Out of descriptors (or another passing fault): the connection stays queued, and accepting again
    // at once would only fail again at full speed. Wait, longer each time, up to a second.
    acceptBackoff_ = std::min<std::chrono::milliseconds>(std::max(acceptBackoff_ * 2, kFirstBackoff), kLastBackoff);
    retryTimer_.expires_after(acceptBackoff_);
    retryTimer_.async_wait([this](beast::error_code waited) {
      if (!waited) Accept();
    });
  });
}

}  // namespace devserver
