#include "devserver/http_server.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <memory>

namespace devserver {

namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

constexpr auto kIdleLimit = std::chrono::seconds(60);
constexpr std::size_t kBodyLimit = 1 << 20;

// One connection: read a request, answer it, and again while the client keeps the connection.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, const HttpServer::Handler& handler, SocketEndpoint* endpoint)
      : stream_(std::move(socket)), handler_(handler), endpoint_(endpoint) {}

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
        HttpAnswer answer{400, "application/json", {}, R"({"message":"malformed request","code":400})"};
        Write(answer, false);
      }
      return;
    }
    if (endpoint_ && SocketEndpoint::Wants(parser_->get())) {
      endpoint_->Accept(stream_.release_socket(), parser_->release());
      return;
    }
    const auto& request = parser_->get();
    HttpExchange exchange;
    exchange.method = std::string(request.method_string());
    exchange.target = std::string(request.target());
    for (const auto& field : request) {
      exchange.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    exchange.body = request.body();
    Write(handler_(exchange), request.keep_alive());
  }

  void Write(const HttpAnswer& answer, bool keepAlive) {
    auto response = std::make_shared<http::response<http::string_body>>();
    response->result(static_cast<unsigned>(answer.status));
    response->version(11);
    response->set(http::field::server, "qylvane-devserver");
    response->set(http::field::content_type, answer.contentType);
    for (const auto& [name, value] : answer.headers) response->insert(name, value);
    response->body() = answer.body;
    response->keep_alive(keepAlive);
    response->prepare_payload();
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response, keepAlive](beast::error_code error, std::size_t) {
                        if (error) return;
                        if (!keepAlive) {
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send, error);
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
};

}  // namespace

HttpServer::HttpServer(boost::asio::io_context& io, Handler handler) : acceptor_(io), handler_(std::move(handler)) {}

unsigned short HttpServer::Listen(unsigned short port) {
  const tcp::endpoint endpoint(boost::asio::ip::address_v4::loopback(), port);
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(boost::asio::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(boost::asio::socket_base::max_listen_connections);
  Accept();
  return acceptor_.local_endpoint().port();
}

void HttpServer::Close() {
  boost::system::error_code ignored;
  acceptor_.close(ignored);
}

void HttpServer::Accept() {
  acceptor_.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (error) {
      if (error == boost::asio::error::operation_aborted) return;
    } else {
      std::make_shared<Connection>(std::move(socket), handler_, endpoint_)->Start();
    }
    Accept();
  });
}

}  // namespace devserver
