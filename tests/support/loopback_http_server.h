// A small HTTP/1.1 server on 127.0.0.1 for transport tests: it answers every request with what the
// test's handler returns (status, headers, body), may hold a reply back until the server stops (a
// request that times out), and keeps what it received. With a TLS identity it speaks HTTPS instead.
// It runs on threads of its own; the handler runs on them too.
#pragma once

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qylvane::testing {

class LoopbackHttpServer {
 public:
  using Headers = std::vector<std::pair<std::string, std::string>>;
  struct Received {
    std::string method;
    std::string target;
    Headers headers;
    std::string body;
  };
  struct Reply {
    int status = 200;
    Headers headers;
    std::string body;
    // Never answered: the connection stays open until the server stops.
    bool hold = false;
  };
  using Handler = std::function<Reply(const Received&)>;

  // `tls`, when given, is a server context holding the certificate and key to present.
  explicit LoopbackHttpServer(Handler handler, std::shared_ptr<boost::asio::ssl::context> tls = nullptr)
      : handler_(std::move(handler)), tls_(std::move(tls)), acceptor_(io_) {
    boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(boost::asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    port_ = acceptor_.local_endpoint().port();
    acceptThread_ = std::thread([this] { AcceptLoop(); });
  }

  ~LoopbackHttpServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    boost::system::error_code ignored;
    // Unblocks accept() and every read on an open connection.
    ::shutdown(acceptor_.native_handle(), SHUT_RDWR);
    acceptor_.close(ignored);
    acceptThread_.join();
    {
      std::lock_guard lock(mutex_);
      for (auto& socket : sockets_) ::shutdown(socket->native_handle(), SHUT_RDWR);
    }
    for (auto& worker : workers_) worker.join();
  }

  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const { return port_; }
  std::string Url(const std::string& path = "/") const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
  }

  std::vector<Received> received() const {
    std::lock_guard lock(mutex_);
    return received_;
  }
  size_t connectionsAccepted() const { return accepted_.load(); }

 private:
  void AcceptLoop() {
    for (;;) {
      auto socket = std::make_shared<boost::asio::ip::tcp::socket>(io_);
      boost::system::error_code error;
      acceptor_.accept(*socket, error);
      std::lock_guard lock(mutex_);
      if (error || stopping_) return;
      ++accepted_;
      sockets_.push_back(socket);
      workers_.emplace_back([this, socket] { Serve(*socket); });
    }
  }

  void Serve(boost::asio::ip::tcp::socket& socket) {
    if (tls_) {
      boost::asio::ssl::stream<boost::asio::ip::tcp::socket&> stream(socket, *tls_);
      boost::system::error_code error;
      stream.handshake(boost::asio::ssl::stream_base::server, error);
      if (!error) ServeStream(stream);
    } else {
      ServeStream(socket);
    }
  }

  template <class Stream>
  void ServeStream(Stream& stream) {
    namespace http = boost::beast::http;
    boost::beast::flat_buffer buffer;
    for (;;) {
      http::request<http::string_body> request;
      boost::system::error_code error;
      http::read(stream, buffer, request, error);
      if (error) return;
      Received seen{std::string(request.method_string()), std::string(request.target()), {}, request.body()};
      for (const auto& field : request) seen.headers.emplace_back(field.name_string(), field.value());
      {
        std::lock_guard lock(mutex_);
        received_.push_back(seen);
      }
      Reply reply = handler_(seen);
      if (reply.hold) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return stopping_; });
        return;
      }
      http::response<http::string_body> response(static_cast<http::status>(reply.status), request.version());
      for (const auto& [name, value] : reply.headers) response.insert(name, value);
      response.body() = reply.body;
      response.keep_alive(request.keep_alive());
      response.prepare_payload();
      http::write(stream, response, error);
      if (error || !request.keep_alive()) return;
    }
  }

  Handler handler_;
  std::shared_ptr<boost::asio::ssl::context> tls_;
  boost::asio::io_context io_;
  boost::asio::ip::tcp::acceptor acceptor_;
  uint16_t port_ = 0;
  std::thread acceptThread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  std::vector<std::shared_ptr<boost::asio::ip::tcp::socket>> sockets_;
  std::list<std::thread> workers_;
  std::vector<Received> received_;
  std::atomic<size_t> accepted_{0};
};

}  // namespace qylvane::testing
