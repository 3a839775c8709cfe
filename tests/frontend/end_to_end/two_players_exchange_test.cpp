// Two games exchange their players' cards: each in a process of its own (one game world per process),
// each signed in at the one running local game server as its own player, each on its own adapter of
// one BlueZ on a private bus whose simulated air carries both adverts. Each game hears the other's
// token, the server pairs them over its socket, and afterwards each player holds the other's card, on
// the phone and on the server.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/exchange/bluetooth_scan.h"
#include "cards/exchange/exchange_card_control.h"
#include "engine/bluetooth/ble_radio.h"
#include "engine/bluetooth/bluez_radio.h"
#include "engine/net/http_client.h"
#include "engine/testing/fake_bluez.h"
#include "engine/testing/scripted_permissions.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/cards/cards_world.h"
#include "tests/cards/exchange/exchange_live.h"
#include "tests/devserver/sealed_reply.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"

namespace qylvane {
namespace {

using engine::testing::FakeBluez;
using testing::CardsWorld;
using testing::DevServer;

// One phone: a booted game signed in with `token`, its radio on `adapter` of the private bus.
class Phone {
 public:
  Phone(const DevServer& server, const std::string& token, const std::string& bus, const std::string& adapter)
      : w(Online()) {
    GameServerSettings settings = testing::SettingsOf(server.ClientConfig());
    settings.token = token;
    MyRequest::Configure(settings);
    w.world.runtime().Get<engine::HttpClient>();
    DesktopSDK::Settings sdk;
    sdk.serverUrl = settings.serverUrl;
    sdk.token = token;
    DesktopSDK::Install(sdk);
    QylvaneServer::InstallAsSDKTransport();
    engine::BleService::Current().SetRadio(
        std::make_shared<engine::BluezRadio>(engine::BluezRadio::Options{bus, adapter}));
    for (const std::string& permission : BluetoothScan::RequiredPermissions()) permissions->granted.insert(permission);
    account = &w.world.Create("Session").AddComponent<AccountControl>();
    w.world.Step();
    account->Login([this] { signedIn = true; }, [this] { failed = true; });
    control = &w.world.Create("Exchange").AddComponent<ExchangeCardControl>();
    control->exchangeCardUIControl = &shown;
  }

  static CardsWorld::Options Online() {
    CardsWorld::Options options;
    options.online = true;
    return options;
  }
  // Small frames with a breath between them, so that the game's clock does not outrun the server.
  bool StepUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(40)) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      w.world.Step(0.01);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  bool SignIn() {
    return StepUntil([this] { return signedIn || failed; }) && signedIn && account->user;
  }
  void Start() { control->StartExchangeCard(kit::InputLock::Take()); }
  bool Holds(const std::string& userId) const {
    for (const auto& card : account->user->ownQylcards.qylcards)
      if (card.userId == userId) return true;
    return false;
  }

  CardsWorld w;
  std::shared_ptr<engine::testing::ScriptedPermissions> permissions = engine::testing::ScriptedPermissions::Install();
  AccountControl* account = nullptr;
  ExchangeCardControl* control = nullptr;
  testing::Recorder shown;
  bool signedIn = false;
  bool failed = false;
};

// The other player's game, in the child: 0 when it was shown the first player's card; a line on the
// error output says where it stopped otherwise.
int OtherGame(const DevServer& server, const testing::DevUser& other, const std::string& firstUserId, int busPipe) {
  char address[512] = {};
  const ssize_t got = ::read(busPipe, address, sizeof(address) - 1);
  if (got <= 0) return 2;
  Phone phone(server, other.token, std::string(address, static_cast<size_t>(got)), "hci1");
  if (!phone.SignIn()) return std::fprintf(stderr, "the other game did not sign in\n"), 3;
  phone.Start();
  const bool heard = phone.StepUntil([&] {
    for (const ReceivedCardInfo& card : phone.shown.cards)
      if (card.userId == firstUserId) return true;
    return false;
  });
  if (!heard) return std::fprintf(stderr, "the other game was never shown the first card\n"), 4;
  // The server ends the exchange; the session ends with a success and the collection synchronised.
  if (!phone.StepUntil([&] { return !phone.shown.overs.empty(); }, std::chrono::seconds(60)))
    return std::fprintf(stderr, "the other game's exchange never ended\n"), 5;
  if (phone.shown.overs != std::vector<bool>{true}) return 6;
  return phone.Holds(firstUserId) ? 0 : 7;
}

nlohmann::json Data(DevServer& server, const std::string& command, const std::string& token,
                    const nlohmann::json& body) {
  const testing::HttpReply reply = testing::SendCommand(server, command, token, body.dump());
  EXPECT_EQ(reply.status, 200) << command << ": " << reply.body;
  return nlohmann::json::parse(testing::OpenSealed(reply, server.ClientConfig(), "3f2a9c1e-7b4d").text)["data"];
}

TEST(TwoPlayers, ExchangeTheirCardsThroughTheServersSocketOverTheAir) {
  DevServer server;
  const testing::DevUser other = server.CreateUser("Bob");
  // The first player's public id, as the other phone will be shown it.
  const std::string firstUserId =
      Data(server, "fetch_user_info", server.ClientConfig().token, nlohmann::json::object())["userId"];
  int pipes[2];
  ASSERT_EQ(::pipe(pipes), 0);
  // The child starts before any thread of this process does; it learns the bus's address by the pipe.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipes[1]);
    std::fflush(nullptr);
    ::_exit(OtherGame(server, other, firstUserId, pipes[0]));
  }
  ::close(pipes[0]);
  auto bluez = FakeBluez::Start(
      {{"hci0", "00:00:00:00:00:0A", "phone-a", true, true}, {"hci1", "00:00:00:00:00:0B", "phone-b", true, true}});
  const std::string bus = bluez ? (*bluez)->busAddress() : std::string();
  const bool told = ::write(pipes[1], bus.data(), bus.size()) == static_cast<ssize_t>(bus.size());
  ::close(pipes[1]);
  int status = -1;
  const auto reapChild = [&] {
    if (status == -1) ::waitpid(child, &status, 0);
  };
  // A failed step below leaves no other game running behind the test.
  struct KillOnFailure {
    pid_t child;
    const int& status;
    ~KillOnFailure() {
      if (status != -1) return;
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
    }
  } guard{child, status};
  if (!bluez || !told) {
    ::kill(child, SIGKILL);
    reapChild();
    FAIL() << (bluez ? "the bus address was not handed over" : bluez.error());
  }

  {
    Phone phone(server, server.ClientConfig().token, bus, "hci0");
    ASSERT_TRUE(phone.SignIn());
    phone.Start();
    ASSERT_TRUE(phone.StepUntil([&] {
      for (const ReceivedCardInfo& card : phone.shown.cards)
        if (card.userId == other.userId) return true;
      return false;
    })) << "the other player's card was never shown";
    EXPECT_EQ(phone.shown.cards.size(), 1u) << "each card once";
    EXPECT_EQ(phone.shown.cards[0].userName, other.username);
    // The server pairs both sides at once; a moment later it ends the exchanges and the sessions end.
    phone.StepUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_GE(server.EndExchanges(), 1);
    ASSERT_TRUE(phone.StepUntil([&] { return !phone.shown.overs.empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(phone.shown.overs, std::vector<bool>{true});
    EXPECT_TRUE(phone.Holds(other.userId)) << "the collection follows";
  }
  reapChild();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the other game's end (see its error output)";

  // On the server, each player holds the other's card.
  const auto holds = [&](const std::string& token, const std::string& userId) {
    const nlohmann::json owned = Data(server, "fetch_own_qylcard", token, {{"serialAfter", -1}});
    for (const auto& card : owned["cards"])
      if (card.value("userId", "") == userId) return true;
    return false;
  };
  EXPECT_TRUE(holds(server.ClientConfig().token, other.userId));
  EXPECT_TRUE(holds(other.token, firstUserId));
}

}  // namespace
}  // namespace qylvane
