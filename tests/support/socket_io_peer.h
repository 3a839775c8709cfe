// A running Socket.IO server for tests: `SocketIOPeer` starts tests/support/socketio/server.js under
// Node on loopback (a short ping interval), reads what it reports (connections with their handshake
// headers, events, pongs, disconnects) and sends it commands (emit, close). Node or the installed
// package missing, or a server that does not come up, throws std::runtime_error: the test fails.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qylvane::testing {

class SocketIOPeer {
 public:
  explicit SocketIOPeer(int pingIntervalMs = 300);
  ~SocketIOPeer();
  SocketIOPeer(const SocketIOPeer&) = delete;
  SocketIOPeer& operator=(const SocketIOPeer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT"
  std::string Origin() const;
  // The engine path the server answers under.
  static std::string EnginePath() { return "/websocket/tovrakgames.qylvane"; }

  // Emits the event with the arguments to every connected client.
  void Emit(const std::string& event, const nlohmann::json& args);
  // Disconnects every client from the server's side.
  void CloseAll();

  // Reads what the server printed so far, without waiting.
  void Poll();
  // Every line the server printed, oldest first.
  const std::vector<nlohmann::json>& Reports() const { return reports_; }
  // How many reports have the key.
  int Count(const std::string& key) const;
  // The last report with the key; null when there is none.
  nlohmann::json Last(const std::string& key) const;

 private:
  void Command(const nlohmann::json& command);

  pid_t pid_ = -1;
  int toServer_ = -1;
  int fromServer_ = -1;
  int port_ = 0;
  std::string partial_;
  std::vector<nlohmann::json> reports_;
};

}  // namespace qylvane::testing
