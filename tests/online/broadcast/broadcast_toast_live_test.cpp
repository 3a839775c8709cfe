// The ticker against a running local game server: a broadcast added through the server's dev helper is
// fetched once a user logs in and shown; every request carries the ticker's sync id, and a reply that
// says the broadcasts changed makes the ticker fetch again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/text/multi_language_service.h"
#include "online/broadcast/broadcast_toast.h"
#include "online/server/qylvane_server.h"
#include "tests/online/broadcast/ticker_world.h"
#include "tests/online/session/live_session_test.h"
#include "ui/text/text_scroll_control.h"

namespace qylvane {
namespace {

using tickertest::Ids;
using tickertest::kNow;

class BroadcastToastLiveTest : public testing::LiveSessionTest {
 protected:
  BroadcastToastLiveTest() {
    // kNow, and broadcasts valid an hour either side of it.
    world.wallClock().Set(kNow);
    MultiLanguageService::LoadText("system.notificationRemainingTime=Time left: {0}\n");
  }

  std::string AddBroadcast(const std::string& message) {
    return server.AddBroadcast({message, "2026-03-01 11:00:00", "2026-03-01 13:00:00"});
  }

  void FetchUserInfo() {
    bool answered = false;
    QylvaneServer::FetchUserInfo([&](const User&) { answered = true; },
                                 [&](const QylvaneServer::ErrorResult&) { answered = true; });
    Await([&] { return answered; }, "fetch_user_info");
  }
};

TEST_F(BroadcastToastLiveTest, AnAddedBroadcastShowsAndAChangedListIsFetchedAgain) {
  const std::string first = AddBroadcast("Servers restart at noon");
  BroadcastToast& ticker = BroadcastToast::Install();
  world.Step();
  // No user yet: the fetch waits for the login.
  EXPECT_TRUE(ticker.syncing());
  EXPECT_THROW(server.LastRequest(), std::runtime_error);

  LogIn();
  Await([&] { return ticker.playingBroadcastId() == first; }, "the broadcast on display");
  EXPECT_EQ(server.LastRequest().path, "/game/get_broadcasts");
  EXPECT_EQ(ticker.scrollTextControl->Text(), "Servers restart at noon");
  const std::string syncId = BroadcastToast::SyncId();
  ASSERT_FALSE(syncId.empty());

  FetchUserInfo();
  EXPECT_EQ(server.LastRequest().Header("broadcast-syncid"), syncId);
  EXPECT_EQ(BroadcastToast::SyncId(), syncId) << "an unchanged list was fetched again";

  const std::string second = AddBroadcast("A new season begins");
  FetchUserInfo();
  Await([&] { return BroadcastToast::SyncId() != syncId; }, "the second fetch");
  EXPECT_EQ(server.LastRequest().path, "/game/get_broadcasts");
  const std::vector<std::string> ids = Ids(ticker);
  EXPECT_NE(std::find(ids.begin(), ids.end(), second), ids.end());
}

}  // namespace
}  // namespace qylvane
