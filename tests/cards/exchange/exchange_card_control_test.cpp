// The card exchange session: two phones exchanging through the running local server's socket (the
// game on one simulated radio, a scripted peer on the other side of the server), the end after the
// server closes the socket or at the ceiling, the cards the server sends filtered by the two sets, the
// own-card sync, and each failure ending once with the locks given back.
#include "cards/exchange/exchange_card_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cards/exchange/bluetooth_scan.h"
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
#include "tests/cards/exchange/exchange_live.h"
#include "tests/devserver/socket_client.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"
#include "tests/support/frame_pump.h"
#include "ui/popups/window_control.h"

namespace qylvane {
namespace {

using engine::testing::ScriptedPermissions;
using engine::testing::SimulatedAir;
using engine::testing::SimulatedRadio;
using nlohmann::json;
using testing::CardsWorld;
using testing::ExchangeLive;
using testing::Online;
using testing::Phone;
using testing::SocketTestClient;
using namespace std::chrono_literals;

TEST_F(ExchangeLive, TwoPhonesExchangeCardsThroughTheServerAndTheCollectionFollows) {
  const testing::DevUser bob = server.CreateUser("Bob");
  SocketTestClient other(server.Port(), SocketTestClient::Options::WithHeaders({{"token", bob.token}}));
  phone.Start();
  ASSERT_TRUE(phone.StepUntil([&] { return phone.radio->advertising() && phone.radio->scanning(); }));
  ASSERT_EQ(phone.control->foundUsers().size(), 1u);
  const std::string ownToken = phone.control->foundUsers()[0];
  EXPECT_EQ(BluetoothScan::TokenFromName(phone.radio->peripheralName()), ownToken) << "the phone advertises its token";

  // The other phone starts its exchange and is heard, again and again, over the air.
  ASSERT_TRUE(Send(other, "start_exchange_card", json::object()));
  const auto otherToken = other.NextMessage("exchange_card_start_exchange_card");
  ASSERT_TRUE(otherToken);
  for (int i = 0; i < 4; ++i) {
    phone.air->Broadcast("BB", *BluetoothScan::AdvertisedName(*otherToken));
    phone.w.world.Step(0.3);
  }
  ASSERT_TRUE(phone.StepUntil([&] { return !phone.recorder.cards.empty(); }));
  phone.w.world.StepFor(1.0);
  ASSERT_EQ(phone.recorder.cards.size(), 1u) << "each card once per exchange";
  EXPECT_EQ(phone.recorder.cards[0].userId, bob.userId);
  EXPECT_EQ(phone.recorder.cards[0].userName, bob.username);
  EXPECT_EQ(phone.control->foundUsers(), (std::vector<std::string>{ownToken, *otherToken}));
  // The other side got this player's card, once: the repeats sent nothing more.
  const auto toOther = other.NextMessage("exchange_card_update_users");
  ASSERT_TRUE(toOther);
  EXPECT_EQ(json::parse(*toOther)["cards"][0]["token"], ownToken);
  EXPECT_EQ(other.NextMessage("exchange_card_update_users", 1s), std::nullopt);

  // The server ends the exchange: the radio stops, the collection is synchronised, a success.
  EXPECT_EQ(server.EndExchanges(), 2);
  ASSERT_TRUE(phone.StepUntil([&] { return !phone.recorder.overs.empty(); }));
  EXPECT_EQ(phone.recorder.overs, std::vector<bool>{true});
  EXPECT_FALSE(phone.radio->advertising());
  EXPECT_FALSE(phone.radio->scanning());
  EXPECT_FALSE(phone.radio->initialized());
  ASSERT_EQ(user().ownQylcards.qylcards.size(), 1u);
  EXPECT_EQ(user().ownQylcards.qylcards[0].userId, bob.userId);
  EXPECT_TRUE(SocketChannel::Current().messageListeners().empty());
  phone.ExpectBalancedLocks();
  // The tokens name the players: no log line carries one.
  for (const auto& entry : phone.log->entries) {
    EXPECT_EQ(entry.text.find(ownToken), std::string::npos) << entry.text;
    EXPECT_EQ(entry.text.find(*otherToken), std::string::npos) << entry.text;
  }
  EXPECT_TRUE(phone.log->Contains("Bluetooth is deinitialized"));
}

TEST_F(ExchangeLive, AnExchangeTheServerNeverEndsStopsAtTheCeilingAndLetsTheSocketGo) {
  // Frames stepped while the test waits for the network advance the clock too: the ceiling counts
  // from the start.
  const double started = engine::Time::Current().unscaledTime();
  phone.Start();
  ASSERT_TRUE(phone.StepUntil([&] { return phone.radio->scanning(); }));
  // A crowd on the air: only so many are taken.
  for (int i = 0; i < 80; ++i) {
    engine::Bytes token = {static_cast<std::uint8_t>(i), 7, 7, 7, 7, 7};
    phone.air->Broadcast("S" + std::to_string(i), *BluetoothScan::AdvertisedName(engine::Base64::Encode(token)));
  }
  phone.w.world.StepFor(1.0);
  EXPECT_EQ(phone.control->foundUsers().size(), ExchangeCardControl::kMaxFoundUsers);
  // Game time only: the server's own end (half a minute of real time) is far off.
  const double spent = engine::Time::Current().unscaledTime() - started;
  ASSERT_LT(spent, ExchangeCardControl::kCeilingSeconds - 2) << "the set-up took the ceiling's time";
  phone.w.world.StepFor(ExchangeCardControl::kCeilingSeconds - 1 - spent, 0.5);
  EXPECT_TRUE(phone.recorder.overs.empty());
  ASSERT_TRUE(phone.StepUntil([&] { return !phone.recorder.overs.empty(); }));
  EXPECT_EQ(phone.recorder.overs, std::vector<bool>{true});
  EXPECT_TRUE(phone.log->Contains(engine::LogLevel::Warning, "The exchange reached its ceiling"));
  EXPECT_FALSE(QylvaneServer::SocketIOConnected());
  EXPECT_TRUE(SocketChannel::Current().messageListeners().empty());
  phone.ExpectBalancedLocks();
}

TEST_F(ExchangeLive, AnExchangeGoneMidwayLetsGoOfTheSocketTheRadioAndTheLocks) {
  phone.Start();
  ASSERT_TRUE(phone.StepUntil([&] { return phone.radio->scanning(); }));
  ASSERT_TRUE(QylvaneServer::SocketIOConnected());
  engine::Destroy(&phone.control->gameObject());
  phone.w.world.StepFor(0.5);
  EXPECT_FALSE(QylvaneServer::SocketIOConnected());
  EXPECT_TRUE(SocketChannel::Current().messageListeners().empty());
  EXPECT_FALSE(phone.radio->initialized());
  EXPECT_TRUE(phone.recorder.overs.empty()) << "the screen goes with it";
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  EXPECT_EQ(CardsWorld::BackCount(), 0);
}

TEST_F(ExchangeLive, TheSyncAppendsAfterTheNewestSerialOrFetchesAllWhenTheCountsDiffer) {
  const testing::DevUser bob = server.CreateUser("Bob");
  const testing::DevUser cleo = server.CreateUser("Cleo");
  user().ownQylcards.qylcards.clear();
  server.Exchange(user()._id, bob.id);
  std::vector<bool> results;
  ExchangeCardControl::SyncOwnQylcards([&](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(phone.StepUntil([&] { return results.size() == 1; }));
  ASSERT_EQ(user().ownQylcards.qylcards.size(), 1u) << "an empty list asks from -1 and appends";
  server.Exchange(user()._id, cleo.id);
  ExchangeCardControl::SyncOwnQylcards([&](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(phone.StepUntil([&] { return results.size() == 2; }));
  ASSERT_EQ(user().ownQylcards.qylcards.size(), 2u);
  EXPECT_NE(user().ownQylcards.qylcards[0].userId, user().ownQylcards.qylcards[1].userId);
  // A local list the server does not count that way: replaced by the full list.
  user().ownQylcards.qylcards.push_back(CardsWorld::Exchanged(1, "Ghost#9", "2020-01-01 10:00:00", "layout.tide"));
  ExchangeCardControl::SyncOwnQylcards([&](bool ok) { results.push_back(ok); });
  ASSERT_TRUE(phone.StepUntil([&] { return results.size() == 3; }));
  EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(user().ownQylcards.qylcards.size(), 2u);
}

// Failures before the socket, on scripted radios and permissions: one end with false, the window or
// popup that says why, the locks free while it is up and all given back after.
struct FailureCase {
  const char* name;
  std::function<void(Phone&)> script;
  const char* window;
  int bluetoothPrompts;
  // Run every frame until the window shows.
  std::function<void(Phone&)> everyFrame = [](Phone&) {};
};

int InitializeCalls(const SimulatedRadio& radio) {
  return static_cast<int>(std::count_if(radio.calls().begin(), radio.calls().end(),
                                        [](const std::string& call) { return call.starts_with("Initialize"); }));
}

TEST(ExchangeFailures, EachFailureEndsOnceWithItsWindowAndBalancedLocks) {
  const std::vector<FailureCase> cases = {
      {"permissions refused",
       [](Phone& p) {
         p.permissions->granted.clear();
         for (const std::string& name : BluetoothScan::RequiredPermissions())
           p.permissions->answers[name] = engine::PermissionAnswer::Denied;
       },
       ExchangeCardControl::kPermissionWindow, 0},
      // Off, and still off after the system prompt: both initialisations fail.
      {"bluetooth off",
       [](Phone& p) {
         p.permissions->bluetooth = false;
         p.radio->FailNext("Initialize", "Bluetooth is off");
       },
       ExchangeCardControl::kBluetoothWindow, 1,
       [](Phone& p) {
         if (InitializeCalls(*p.radio) < 2) p.radio->FailNext("Initialize", "Bluetooth is off");
       }},
      {"radio hangs", [](Phone& p) { p.radio->NeverAnswer("Initialize"); }, ExchangeCardControl::kBluetoothWindow, 0},
      {"not logged in", [](Phone&) {}, "Popup.Message", 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Phone phone;
    c.script(phone);
    phone.Start();
    ASSERT_TRUE(phone.StepUntil(
        [&] {
          c.everyFrame(phone);
          return CardsWorld::Find(c.window) != nullptr;
        },
        60));
    phone.w.world.StepFor(0.3);
    EXPECT_TRUE(phone.recorder.overs.empty()) << "the end waits for the window";
    EXPECT_EQ(phone.permissions->enableRequests, c.bluetoothPrompts);
    if (std::string(c.window) != "Popup.Message") {
      EXPECT_EQ(CardsWorld::TouchCount(), 0) << "the player can use the window";
    }
    auto* window = CardsWorld::Find(c.window)->GetComponent<WindowControl>();
    ASSERT_TRUE(window);
    window->Submit(1);
    ASSERT_TRUE(phone.StepUntil([&] { return !phone.recorder.overs.empty(); }, 5));
    phone.w.world.StepFor(1.0);
    EXPECT_EQ(phone.recorder.overs, std::vector<bool>{false});
    EXPECT_FALSE(phone.control->running());
    phone.ExpectBalancedLocks();
  }
}

TEST(ExchangeFailures, PermissionsGrantedFromTheWindowGoOnToTheRadio) {
  Phone phone;
  phone.permissions->granted.clear();
  for (const std::string& name : BluetoothScan::RequiredPermissions())
    phone.permissions->answers[name] = engine::PermissionAnswer::Denied;
  phone.Start();
  ASSERT_TRUE(phone.StepUntil([&] { return CardsWorld::Find(ExchangeCardControl::kPermissionWindow); }, 10));
  phone.w.world.StepFor(0.3);
  // The player grants them in the settings the window opens; the window closes itself.
  for (const std::string& name : BluetoothScan::RequiredPermissions()) phone.permissions->granted.insert(name);
  ASSERT_TRUE(phone.w.Tap(std::string(ExchangeCardControl::kPermissionWindow) + "/Panel/Buttons/Settings"));
  EXPECT_EQ(phone.permissions->settingsOpened, 1);
  ASSERT_TRUE(phone.StepUntil([&] { return phone.radio->initialized(); }, 10));
  // Offline, the socket refuses next: the network popup, then the one end.
  ASSERT_TRUE(phone.StepUntil([&] { return CardsWorld::Find("Popup.Message") != nullptr; }, 10));
  CardsWorld::Find("Popup.Message")->GetComponent<WindowControl>()->Submit(1);
  ASSERT_TRUE(phone.StepUntil([&] { return !phone.recorder.overs.empty(); }, 5));
  EXPECT_EQ(phone.recorder.overs, std::vector<bool>{false});
  phone.ExpectBalancedLocks();
}

TEST(ExchangeCards, TheServersCardsAreShownOncePerPlayerAndNotWhenAlreadyOwnedInThatVersion) {
  Phone phone;
  phone.w.user->ownQylcards.qylcards = {CardsWorld::Exchanged(5, "Ivo#1", "2026-03-14 10:00:00", "layout.tide")};
  const auto card = [](const std::string& userId, const std::string& token, const std::string& created) {
    return json{{"userId", userId},
                {"userName", userId + "#1"},
                {"token", token},
                {"qylcard", {{"layoutId", "layout.dusk"}, {"createTime", created}}}};
  };
  phone.control->OnUpdateUsers(json{{"cards",
                                     {card("q1", "T1", "2026-03-01 10:00:00"), card("q1", "T1", "2026-03-01 10:00:00"),
                                      // Owned, exchanged after this version was made: not shown.
                                      card("p5", "T5", "2026-03-01 10:00:00"),
                                      // Owned, but this version is newer: shown.
                                      card("p5", "T6", "2026-03-20 10:00:00")}}}
                                   .dump());
  ASSERT_EQ(phone.recorder.cards.size(), 2u);
  EXPECT_EQ(phone.recorder.cards[0].userId, "q1");
  EXPECT_EQ(phone.recorder.cards[1].token, "T6");
  EXPECT_EQ(phone.control->foundUsers(), (std::vector<std::string>{"T1", "T5", "T6"})) << "the dropped count as found";
  EXPECT_EQ(phone.control->notifiedUsers(), (std::vector<std::string>{"T1", "T5", "T6"}));
  // A garbled message changes nothing.
  phone.control->OnUpdateUsers("{\"cards\": 5");
  EXPECT_EQ(phone.recorder.cards.size(), 2u);
}

TEST(ExchangeCards, StaticCardsAreOwnedAndLeaveThePendingListEvenWithoutADefinition) {
  Phone phone;
  phone.w.user->ownQylcards.staticQylcards.clear();
  phone.w.user->staticQylcards = {"qylcard.static.festival.2", "qylcard.static.nowhere", "qylcard.static.festival.3"};
  phone.control->OnGetStaticCard(R"({"cards":["static.festival.2","static.nowhere"]})");
  const auto& owned = phone.w.user->ownQylcards.staticQylcards;
  ASSERT_EQ(owned.size(), 2u);
  EXPECT_EQ(owned[0].cardId, "static.festival.2");
  EXPECT_EQ(owned[1].cardId, "static.nowhere");
  EXPECT_EQ(owned[0].exchangeTime.size(), std::string("2026-03-20T01:00:00.000Z").size());
  EXPECT_EQ(owned[0].exchangeTime.back(), 'Z');
  ASSERT_EQ(phone.recorder.cards.size(), 1u) << "no display card without a definition";
  EXPECT_EQ(phone.recorder.cards[0].userId, "static.festival.2");
  EXPECT_FALSE(phone.recorder.cards[0].token);
  EXPECT_EQ(phone.w.user->staticQylcards, std::vector<std::string>{"qylcard.static.festival.3"});
}

TEST(ExchangeCards, UtcStampsAndTheRequestLayersOwnPopups) {
  using std::chrono::milliseconds;
  EXPECT_EQ(ExchangeCardControl::UtcStamp(std::chrono::system_clock::time_point(milliseconds(1773968400123))),
            "2026-03-20T01:00:00.123Z");
  for (int status : {401, 403, 503}) EXPECT_TRUE(ExchangeCardControl::RequestLayerShowedPopup({0, "", status}));
  for (int status : {0, 400, 500}) EXPECT_FALSE(ExchangeCardControl::RequestLayerShowedPopup({0, "", status}));
}

}  // namespace
}  // namespace qylvane
