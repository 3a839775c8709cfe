// The game server's live channel on the HTTP port: WebSocket upgrades under the engine path are taken
// over from the HTTP listener and spoken to as a minimal Socket.IO server (Engine.IO 4, WebSocket only,
// default namespace): the open packet, the namespace connect, pings on a timer with a pong deadline,
// and each client event handed to the handler registered for its name. A "message" event
// [transaction, method, payload] goes to the handler of its transaction ("exchangeCard"); one of any
// other transaction is echoed as ["message", method, payload]. A session knows the user that the
// upgrade's "token" header names.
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
    // The user's `_id` that the upgrade's token named; empty when it named none.
    virtual const std::string& UserId() const = 0;
    virtual void Emit(const std::string& event, const nlohmann::json& args) = 0;
    // Ends the connection from the server's side (a close frame).
    virtual void Close() = 0;
  };
  using EventHandler = std::function<void(const std::shared_ptr<Client>& from, const nlohmann::json& args)>;
  using TransactionHandler =
      std::function<void(const std::shared_ptr<Client>& from, const std::string& method, const std::string& payload)>;
  // The user's `_id` of a login token; empty for none.
  using Identify = std::function<std::string(const std::string& token)>;

  explicit SocketEndpoint(std::chrono::milliseconds pingInterval = std::chrono::seconds(25),
                          std::chrono::milliseconds pingTimeout = std::chrono::seconds(20));

  // Whether the request is an upgrade this endpoint takes.
  static bool Wants(const boost::beast::http::request<boost::beast::http::string_body>& request);
  // Takes over the connection of an upgrade request.
  void Accept(boost::asio::ip::tcp::socket socket,
              boost::beast::http::request<boost::beast::http::string_body> request);
  void On(const std::string& event, EventHandler handler);
  void OnTransaction(const std::string& transaction, TransactionHandler handler);
  void SetIdentify(Identify identify) { handlers_->identify = std::move(identify); }

  struct Handlers {
    std::map<std::string, EventHandler> events;
    std::map<std::string, TransactionHandler> transactions;
    Identify identify;
  };

 private:
  std::chrono::milliseconds pingInterval_;
  std::chrono::milliseconds pingTimeout_;
  std::shared_ptr<Handlers> handlers_;
};

}  // namespace devserver
