// The exchange's live fixture: a booted game on one simulated radio of a simulated air, every
// permission granted, logged in at the running local server as its configured player; the session's
// component wired to a recorder that plays the screen's side.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cards/exchange/bluetooth_scan.h"
#include "cards/exchange/exchange_card_control.h"
#include "engine/bluetooth/ble_radio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/crypto/base64.h"
#include "engine/net/http_client.h"
#include "engine/testing/scripted_permissions.h"
#include "engine/testing/simulated_air.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "online/socket/socket_channel.h"
#include "tests/cards/cards_world.h"
#include "tests/devserver/socket_client.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"
#include "tests/support/frame_pump.h"
#include "ui/popups/window_control.h"

namespace qylvane::testing {

using engine::testing::ScriptedPermissions;
using engine::testing::SimulatedAir;
using engine::testing::SimulatedRadio;
using nlohmann::json;
using namespace std::chrono_literals;

// The screen's side as the session sees it: the cards queued, the ends, and the lock handed back.
struct Recorder : ExchangeCardDisplay {
  std::vector<ReceivedCardInfo> cards;
  std::vector<bool> overs;
  kit::InputLock lock;
  void AddCards(const std::vector<ReceivedCardInfo>& more) override {
    cards.insert(cards.end(), more.begin(), more.end());
  }
  void ExchangeOver(bool succeed, kit::InputLock held) override {
    overs.push_back(succeed);
    lock = std::move(held);
  }
};

// A booted world with one phone on a simulated air, every permission granted, and the session's
// component wired to a recorder.
struct Phone {
  explicit Phone(CardsWorld::Options options = {}) : w(options) {
    engine::BleService::Current().SetRadio(radio);
    for (const std::string& permission : BluetoothScan::RequiredPermissions()) permissions->granted.insert(permission);
    engine::Runtime::Current().log().AddSink(log);
    control = &w.world.Create("Exchange").AddComponent<ExchangeCardControl>();
    control->exchangeCardUIControl = &recorder;
  }

  void Start() { control->StartExchangeCard(kit::InputLock::Take()); }
  // Small frames with a breath between them, so that the game's clock does not outrun the local
  // server's answers on a loaded machine (the exchange's ceiling counts that clock).
  bool StepUntil(const std::function<bool()>& done, double seconds = 120) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (double spent = 0; !done(); spent += 0.01) {
      if (spent > seconds || std::chrono::steady_clock::now() > giveUp) return false;
      w.world.Step(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // The lock handed back with the end, released as the screen's end does: nothing stays held.
  void ExpectBalancedLocks() {
    recorder.lock.Release();
    EXPECT_EQ(CardsWorld::TouchCount(), 0);
    EXPECT_EQ(CardsWorld::BackCount(), 0);
  }

  CardsWorld w;
  std::shared_ptr<SimulatedAir> air = SimulatedAir::Create();
  std::shared_ptr<SimulatedRadio> radio = air->AddPhone("phone-a", "AA");
  std::shared_ptr<ScriptedPermissions> permissions = ScriptedPermissions::Install();
  std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();
  Recorder recorder;
  ExchangeCardControl* control = nullptr;
};

inline CardsWorld::Options Online() {
  CardsWorld::Options options;
  options.online = true;
  return options;
}

// The game logged in at the local server as its configured player.
class ExchangeLive : public ::testing::Test {
 protected:
  ExchangeLive() {
    const GameServerSettings settings = testing::SettingsOf(server.ClientConfig());
    MyRequest::Configure(settings);
    phone.w.world.runtime().Get<engine::HttpClient>();
    DesktopSDK::Settings sdk;
    sdk.serverUrl = settings.serverUrl;
    sdk.token = settings.token;
    DesktopSDK::Install(sdk);
    QylvaneServer::InstallAsSDKTransport();
    account = &phone.w.world.Create("Session").AddComponent<AccountControl>();
    phone.w.world.Step();
    bool finished = false, failed = false;
    account->Login([&] { finished = true; }, [&] { failed = true; });
    EXPECT_TRUE(testing::StepUntil(
        phone.w.world, [&] { return finished || failed; }, 2min));
    EXPECT_TRUE(finished && account->user);
  }

  User& user() { return *account->user; }
  static bool Send(SocketTestClient& client, const char* method, const json& record) {
    return client.Emit("message", {"exchangeCard", method, record.dump()});
  }

  testing::DevServer server;
  Phone phone{Online()};
  AccountControl* account = nullptr;
};

}  // namespace qylvane::testing
