// The game server's live channel on the HTTP port: WebSocket upgrades under the engine path are taken
// over from the HTTP listener and spoken to as a minimal Socket.IO server (Engine.IO 4, WebSocket only,
// default namespace): the open packet, the namespace connect, pings on a timer with a pong deadline,
// and each client event handed to the handler registered for its name ("message" events are echoed
// as ["message", method, payload] until a handler is registered).
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

class SocketEndpoint {
 public:
  static constexpr const char* kEnginePath = "/websocket/tovrakgames.qylvane/";
  // The review environment's twin, answered the same way.
  static constexpr const char* kReviewEnginePath = "/websocket_test/tovrakgames.qylvane/";

  // What a handler may do with the client that sent the event.
  class Client {
   public:
    virtual ~Client() = default;
    virtual const std::string& Id() const = 0;
    virtual void Emit(const std::string& event, const nlohmann::json& args) = 0;
  };
  using EventHandler = std::function<void(Client& from, const nlohmann::json& args)>;

  explicit SocketEndpoint(std::chrono::milliseconds pingInterval = std::chrono::seconds(25),
                          std::chrono::milliseconds pingTimeout = std::chrono::seconds(20));

  // Whether the request is an upgrade this endpoint takes.
  static bool Wants(const boost::beast::http::request<boost::beast::http::string_body>& request);
  // Takes over the connection of an upgrade request.
  void Accept(boost::asio::ip::tcp::socket socket,
              boost::beast::http::request<boost::beast::http::string_body> request);
  void On(const std::string& event, EventHandler handler);

 private:
  std::chrono::milliseconds pingInterval_;
  std::chrono::milliseconds pingTimeout_;
  std::shared_ptr<std::map<std::string, EventHandler>> handlers_;
};

}  // namespace devserver
