// One nearby card exchange: Bluetooth LE finds the neighbours (each phone advertises the token the game
// server gave it and scans for others'), the game socket carries the rest (the tokens seen go to the
// server, the cards of the players behind them come back), and the owned cards are synchronised from
// the server afterwards, which decides the success. The screen starts it with its input lock held and
// gets that lock back with the end, exactly once per start, so the locks stay balanced on every path.
// The exchange never outlasts its ceiling, each radio wait has its own time-out, the peers taken from
// the air are capped and reported at most every kUpdateUsersInterval, and the listeners and the socket
// are let go at the end and when the component goes away.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cards/exchange/exchange_records.h"
#include "engine/core/behaviour.h"
#include "engine/core/routine.h"
#include "online/server/qylvane_server.h"
#include "online/server/resp.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

// What the exchange screen does for the session: queue cards for display, and the end.
class ExchangeCardDisplay {
 public:
  virtual ~ExchangeCardDisplay() = default;
  virtual void AddCards(const std::vector<ReceivedCardInfo>& cards) = 0;
  // `locks` is the screen's input lock, handed back for the end animation to release.
  virtual void ExchangeOver(bool succeed, kit::InputLock locks) = 0;
};

class ExchangeCardControl : public engine::Behaviour {
 public:
  static constexpr const char* kTransaction = "exchangeCard";
  static constexpr const char* kPermissionWindow = "exchange.permissionWindow";
  static constexpr const char* kBluetoothWindow = "exchange.bluetoothWindow";
  // Without it the screen would stay locked for as long as a server keeps the socket open.
  static constexpr double kCeilingSeconds = 60;
  // A radio or permission answer that does not come within this long counts as a failed one.
  static constexpr double kRadioWaitSeconds = 10;
  static constexpr double kPermissionWaitSeconds = 60;
  static constexpr size_t kMaxFoundUsers = 64;
  static constexpr double kUpdateUsersInterval = 0.5;

  ExchangeCardDisplay* exchangeCardUIControl = nullptr;
  std::string permissionNotGrantedWindow = kPermissionWindow;
  std::string bluetoothNotOpenedWindow = kBluetoothWindow;

  // Starts the exchange routine; `held` is the touch and back lock the screen took at the touch.
  void StartExchangeCard(kit::InputLock held = {});
  void OnUpdateUsers(const std::string& json);
  void OnGetStaticCard(const std::string& json);
  template <class T>
  static void SendSocketMessage(const std::string& method, const T* record);
  static void SendSocketMessage(const std::string& method, std::nullptr_t);

  // Brings the owned exchanged cards up to date; the callback (may be empty) gets the success.
  static void SyncOwnQylcards(std::function<void(bool)> onDone);
  // Whether the request layer has already shown its own popup for this failure.
  static bool RequestLayerShowedPopup(const server_reply::ErrorResult& error);
  // "yyyy-MM-ddTHH:mm:ss.fffZ" of a UTC time.
  static std::string UtcStamp(std::chrono::system_clock::time_point utc);

  bool running() const { return running_; }
  const std::vector<std::string>& foundUsers() const { return foundUsers_; }
  const std::vector<std::string>& notifiedUsers() const { return notifiedUsers_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Exchange();
  void OnPeerFound(const std::string& token);
  void FlushUpdateUsers();
  void NetworkFailure();
  void End(bool succeed);
  // Our listeners off and the socket closed, when this exchange still has them.
  void LetGoOfSocket();
  bool Found(const std::string& token) const;
  bool Notified(const std::string& token) const;

  kit::InputLock locks_;
  bool running_ = false;
  bool ended_ = false;
  bool socketHeld_ = false;
  bool exchangeIsRunning_ = false;
  std::optional<std::string> token_;
  std::vector<std::string> foundUsers_;
  std::vector<std::string> notifiedUsers_;
  bool updatePending_ = false;
  double lastUpdateSent_ = -1e9;
  bool capLogged_ = false;
};

template <class T>
void ExchangeCardControl::SendSocketMessage(const std::string& method, const T* record) {
  QylvaneServer::SendMessage(kTransaction, method, record);
}

}  // namespace qylvane
