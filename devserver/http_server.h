// The HTTP/1.1 listener on loopback: accepts connections on one I/O context, reads each request whole,
// hands it to the handler and writes the answer, keeping the connection open while the client asks.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <functional>
#include <string>

#include "devserver/http_exchange.h"
#include "devserver/socket_endpoint.h"

namespace devserver {

class HttpServer {
 public:
  using Handler = std::function<HttpAnswer(const HttpExchange&)>;

  HttpServer(boost::asio::io_context& io, Handler handler);

  // Binds 127.0.0.1 on the port (0 picks a free one), starts accepting and returns the bound port.
  unsigned short Listen(unsigned short port);
  // Hands WebSocket upgrades under the endpoint's path to it; the endpoint must outlive the server.
  void AcceptUpgrades(SocketEndpoint& endpoint) { endpoint_ = &endpoint; }
  void Close();

 private:
  void Accept();

  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer retryTimer_;
  std::chrono::milliseconds acceptBackoff_{0};
  std::string origin_;  // this server's own, once it listens
  Handler handler_;
  SocketEndpoint* endpoint_ = nullptr;
};

}  // namespace devserver
