// The game-server commands against the running local game server: what the client sends, what it
// makes of the real replies, and that what it changes stays on the server.
#include <gtest/gtest.h>
#include <algorithm>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/text/date_time.h"
#include "gameplay/modes/inside_level_result.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/payment/payment_service.h"
#include "online/sdk/desktop_sdk.h"
#include "online/sdk/sdk_game_services.h"
#include "online/server/qylvane_server.h"
#include "tests/online/server/live_server.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::testing {
namespace {

using ErrorResult = QylvaneServer::ErrorResult;

// A normal play of level "lumen" on its "HD" chart, and the challenge run of the same counts. The server
// takes a play only under a gameplay id that its "game_start" issued.
InsideLevelResult NormalRun(const std::string& gameplayId = "gp-1") {
  // The request bodies name the track "track.lumen" and the class "HD"; both are derived from this
  // level id and chart level, so changing either here changes the golden bodies below.
  auto level = std::make_shared<Level>();
  level->id = "lumen";
  auto chart = std::make_shared<ChartInfo>();
  chart->level = "HD";
  auto difficulty = std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{});
  // In order after the first four counts, of which 950 is the combo score: 9, then miss 1, bad 0,
  // perfect 8, early 1, late 1, maxPerfect 1 and the left HP. The challenge rate follows from
  // these: (8 + 1) / 10 plus a fifth of (1 + 1 + 1) / 4, that is 0.9 + 0.15 = 1.05.
  return InsideLevelResult(gameplayId, level, difficulty, 10, 1000, 4, 950, 9, 1, 0, 8, 1, 1, 1, 0.5f, false, false, {},
                           1.0f);
}

// Score and rate of a normal play are uploaded from here, not from the run: the body carries
// 950000, not the run's 1000. The rate is a percentage, while the challenge body sends a fraction
// such as 1.05.
LastResult NormalResult() {
  LastResult last;
  last.score = 950000;
  last.completeRate = 95.5f;
  return last;
}

// bioId2 and backgroundId stay unset so that the tests see them go out as "". The avatar position
// lies outside what the server accepts, on purpose for the restart test, which expects it to come
// back clamped.
QylcardInfo Card() {
  QylcardInfo card;
  card.avatarId = "illustration.lumen";
  card.avatarPos = {1.5f, -2.0f, 0.0f};
  card.bioId1 = "bio.composer";
  card.layoutId = "layout.dawn";
  card.createTime = "2026-12-27 09:00:00";
  return card;
}

// Turns the asynchronous commands into steps a test can write in sequence: each callback leaves a
// word in `outcome`, and Run waits for it. The members are public because the case table's lambdas
// call Failed() through a GameServerCommands&, which the class generated by TEST_F could not do
// with protected ones.
class GameServerCommands : public LiveServerTest {
 public:
  // Failures and plain completions land here.
  QylvaneServer::ErrorAction Failed() {
    // The code becomes part of the text, so one comparison such as outcome == "error 4" proves
    // both that the command failed and why.
    return [this](const ErrorResult& e) { outcome = "error " + std::to_string(e.code); };
  }
  QylvaneServer::Done Finished() {
    return [this] { outcome = "done"; };
  }
  // `into` is held by reference, so the variable must outlive the reply; Run sees to that by
  // waiting before it returns. A second use with the same variable overwrites the earlier data,
  // but a failed command leaves the old data standing.
  template <class T>
  QylvaneServer::Complete<T> Keep(std::optional<T>& into) {
    // The data is stored before `outcome` is set, so a wait that ends on `outcome` finds it in
    // place.
    return [this, &into](const T& data) {
      into = data;
      outcome = "done";
    };
  }
  // Sends with `send`, then waits until one of the callbacks ran.
  void Run(const std::function<void()>& send, const char* what) {
    // Without the reset, the word left by the previous command would end the wait at once, before
    // this reply arrived.
    outcome.reset();
    send();
    // On a timeout Await records a failure but returns normally, with `outcome` still empty. That
    // is why callers check their data with ASSERT before they dereference it.
    Await([this] { return outcome.has_value(); }, what);
  }

  // Empty means that no callback has run since the last reset. A command given nullptr for its
  // success callback leaves it empty when it succeeds.
  std::optional<std::string> outcome;
};

// Checks the outgoing side: each case is sent alone, its locks are checked before and after the
// reply, and the request is then read back from the server. Whether the server accepts the command
// does not matter here; "gp-1", for example, is an id it never issued.
TEST_F(GameServerCommands, EachCommandSendsItsGoldenBodyAndHeaders) {
  struct Case {
    const char* path;
    // Takes the fixture as a parameter because the table is built once, while the callbacks must
    // write to the running test's `outcome`.
    std::function<void(GameServerCommands&)> send;
    std::string body;
    // Whether the command holds the touch blocker and the back lock while it waits for its reply.
    bool blocks;
  };
  // The two get_user_shop rows differ in both arguments to tell them apart: the first goes into
  // the body as "refresh", the second decides the blocking and is not sent.
  const std::vector<Case> cases = {
      {"game_start", [](auto& t) { QylvaneServer::GameStart(nullptr, t.Failed()); }, "{}", false},
      {"after_play", [](auto& t) { QylvaneServer::AfterPlay(NormalRun(), NormalResult(), nullptr, t.Failed()); },
       R"({"gameplayId":"gp-1","trackAssetId":"track.lumen","difficultyClassName":"HD","score":950000,)"
       R"("completeRate":95.5,"completeRateScale":1,"maxPerfect":1,"perfect":8,"miss":1,"bad":0,"early":1,"late":1,)"
       R"("comboScore":950,"leftHp":0.5})",
       true},
      {"after_play_in_challenge",
       [](auto& t) { QylvaneServer::AfterPlayInChallenge(1001, NormalRun(), nullptr, t.Failed()); },
       R"({"gameplayId":"","trackAssetId":"","difficultyClassName":"","score":0,"completeRate":1.05,)"
       R"("completeRateScale":0,"maxPerfect":0,"perfect":8,"miss":1,"bad":0,"early":1,"late":1,"comboScore":0,)"
       R"("leftHp":0,"levelId":1001})",
       false},
      {"purchase", [](auto& t) { QylvaneServer::Purchase(1, "o-1", nullptr, t.Failed()); },
       R"({"goodId":1,"orderId":"o-1"})", true},
      {"fetch_user_info", [](auto& t) { QylvaneServer::FetchUserInfo(nullptr, t.Failed()); }, "{}", false},
      {"change_username", [](auto& t) { QylvaneServer::ChangeUsername("Bob42", nullptr, t.Failed()); },
       R"({"username":"Bob42"})", true},
      {"get_user_shop", [](auto& t) { QylvaneServer::GetUserShop(true, false, nullptr, t.Failed()); },
       R"({"refresh":true})", false},
      {"get_user_shop", [](auto& t) { QylvaneServer::GetUserShop(false, true, nullptr, t.Failed()); },
       R"({"refresh":false})", true},
      {"buy_user_shop_item", [](auto& t) { QylvaneServer::BuyUserShopItem("layout.dawn", nullptr, t.Failed()); },
       R"({"itemId":"layout.dawn"})", true},
      {"set_qylcard", [](auto& t) { QylvaneServer::SetQylcard(Card(), nullptr, t.Failed()); },
       R"({"avatarId":"illustration.lumen","avatarPos":{"x":1.5,"y":-2,"z":0},"bioId1":"bio.composer","bioId2":"",)"
       R"("backgroundId":"","layoutId":"layout.dawn","createTime":"2026-12-27 09:00:00"})",
       false},
      {"inherit_data", [](auto& t) { QylvaneServer::InheritData("TRANS-77", nullptr, t.Failed()); },
       R"({"transCode":"TRANS-77"})", false},
      {"fetch_own_qylcard", [](auto& t) { QylvaneServer::FetchOwnQylcard(-1, nullptr, t.Failed()); },
       R"({"serialAfter":-1})", false},
      {"update_own_qylcard_read", [](auto& t) { QylvaneServer::UpdateOwnQylcardRead(2, nullptr, t.Failed()); },
       R"({"readed":2})", false},
      {"event",
       [](auto& t) {
         // The braces fill id, onlyCheck and newStar in that order. The `true` after them does not
         // appear in the body; this call is expected to block.
         QylvaneServer::SpecialEvent({"ev1", true, 3}, true, nullptr, t.Failed());
       },
       R"({"id":"ev1","onlyCheck":true,"newStar":3})", true},
      {"get_broadcasts", [](auto& t) { QylvaneServer::GetBroadcasts(nullptr, t.Failed()); }, "{}", false},
      {"get_mails", [](auto& t) { QylvaneServer::GetMails(nullptr, t.Failed()); }, "{}", false},
      {"read_mail",
       [](auto& t) {
         // The ids travel as an array under the singular key "mailId", and remain an array when
         // there is just one, as the delete_mail row shows.
         QylvaneServer::ReadMail({"m1", "m2"}, nullptr, t.Failed());
       },
       R"({"mailId":["m1","m2"]})", false},
      {"delete_mail", [](auto& t) { QylvaneServer::DeleteMail({"m1"}, nullptr, t.Failed()); }, R"({"mailId":["m1"]})",
       false},
      {"get_booking_status", [](auto& t) { QylvaneServer::GetBookingStatus(nullptr, t.Failed()); }, "{}", false},
      {"set_booking_status", [](auto& t) { QylvaneServer::SetBookingStatus("5550100", nullptr, t.Failed()); },
       R"({"phone":"5550100"})", true},
  };
  // Checks the shape and not the value: eight lowercase hex digits, a dash and four more, such as
  // 0a1b2c3d-00ff.
  const std::regex verify("^[0-9a-f]{8}-[0-9a-f]{4}$");
  for (const Case& c : cases) {
    // All cases share the same expectations, so the trace is what names the command in a failure
    // message.
    SCOPED_TRACE(c.path);
    // The SDK's record grows over the whole loop, so a new reply is recognised by the count going
    // up.
    size_t seenBefore = sdk->seen.size();
    c.send(*this);
    // Tested before any frame has been stepped: the locks must be taken inside the call itself,
    // and a command that does not block must leave them alone.
    EXPECT_EQ(TouchBlocker::Blocked(), c.blocks);
    EXPECT_EQ(BottomBar::BackLock().Locked(), c.blocks);
    // Every reply reaches the SDK, whatever the command makes of it.
    Await([&] { return sdk->seen.size() > seenBefore || outcome.has_value(); }, c.path);
    // The wait may end as soon as the SDK was shown the reply, before the command has finished
    // with it. One more frame gives it time to release the locks.
    world.Step();
    EXPECT_FALSE(TouchBlocker::Blocked());
    EXPECT_FALSE(BottomBar::BackLock().Locked());

    // The server keeps the latest request, so this is the right one because the next case is not
    // sent until this one was answered.
    const ReceivedRequest got = server.LastRequest();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.target, std::string("/game/") + c.path);
    // Compared as text, so key order and number format count too: -2.0f must be written as -2 and
    // 95.5f as 95.5.
    EXPECT_EQ(got.body, c.body);
    std::vector<std::string> names;
    for (const HttpHeader& h : got.headers) {
      // Host and Content-Length belong to the HTTP exchange itself. The other names are kept in
      // the order received, so the comparison below also fixes their order and catches duplicates.
      if (h.name != "Host" && h.name != "Content-Length") names.push_back(h.name);
    }
    // The request layer's headers, then the SDK's; its "device-id" replaces the layer's own.
    EXPECT_EQ(names,
              (std::vector<std::string>{"version", "broadcast-syncid", "mail-syncid", "verify", "Content-Type",
                                        "Accept", "game_id", "device_id", "device-id", "channel_id", "i18n", "token"}));
    EXPECT_EQ(got.Header("version"), DesktopSDK::VersionText());
    EXPECT_EQ(got.Header("device-id"), std::string(LiveServerSDK::kDeviceId));
    EXPECT_EQ(got.Header("Content-Type"), std::string("application/json"));
    EXPECT_EQ(got.Header("Accept"), std::string("application/json"));
    EXPECT_EQ(got.Header("token"), account.token);
    // A missing header becomes "", which the pattern rejects, so absence fails like a malformed
    // value.
    EXPECT_TRUE(std::regex_match(got.Header("verify").value_or(""), verify)) << got.Header("verify").value_or("");
    // The next wait also ends on `outcome`; an error left over from this case would end it before
    // the next request was answered.
    outcome.reset();
  }
}

// The steps share one account and build on each other: the gameplay id comes from game_start, and
// the expected balances are running totals that start from the player's 40 dots and 3 coins.
// Moving or adding a command that pays or costs something changes the numbers after it.
TEST_F(GameServerCommands, EveryReplyIsReadAsItsCommandSays) {
  // fetch_user_info: the session user is renamed and shown before the caller hears of it.
  std::optional<User> fetched;
  Run([&] { QylvaneServer::FetchUserInfo(Keep(fetched), Failed()); }, "fetch_user_info");
  ASSERT_TRUE(fetched.has_value()) << outcome.value_or("");
  EXPECT_EQ(fetched->_id, account.id);
  EXPECT_EQ(fetched->dot, 40);
  EXPECT_EQ(fetched->coin, 3);
  EXPECT_FALSE(fetched->getProducts.empty());
  // The hook adds an entry each time it runs, so a single entry also proves that the name was
  // shown once.
  EXPECT_EQ(shownNames, (std::vector<std::string>{account.username}));
  // Until now the session user had just its id and name from the fixture. Copying the reply gives
  // it the server's balances as well, and the hook hands out this same object.
  user = *fetched;

  std::optional<std::string> gameplayId;
  Run([&] { QylvaneServer::GameStart(Keep(gameplayId), Failed()); }, "game_start");
  ASSERT_TRUE(gameplayId.has_value());
  EXPECT_FALSE(gameplayId->empty());

  // after_play: 95.5 % is four stars, forty dots on the server; the balance is set before the caller.
  std::optional<int32_t> dotsWhenTold;
  std::optional<AfterPlayResult> played;
  Run(
      [&] {
        QylvaneServer::AfterPlay(
            NormalRun(*gameplayId), NormalResult(),
            [&](const AfterPlayResult& r) {
              // Read inside the callback, since a look after Run could not tell a balance set
              // before the call from one set after it.
              dotsWhenTold = PaymentService::Dots();
              played = r;
              // This callback replaces Keep, so it must set `outcome` itself or Run would wait
              // until its timeout.
              outcome = "done";
            },
            Failed());
      },
      "after_play");
  ASSERT_TRUE(played.has_value()) << outcome.value_or("");
  EXPECT_EQ(played->deltaDot, 40);
  // The 40 dots the player started with plus the 40 just earned.
  EXPECT_EQ(played->newDot, 80);
  EXPECT_EQ(dotsWhenTold, 80);

  // after_play_in_challenge: 1.05 passes level 1001 (the explain level) and drops its five dots once.
  std::optional<AfterPlayInChallengeResult> challenge;
  // The run's default "gp-1" does no harm here, because the challenge body sends an empty gameplay
  // id.
  Run([&] { QylvaneServer::AfterPlayInChallenge(1001, NormalRun(), Keep(challenge), Failed()); }, "challenge");
  ASSERT_TRUE(challenge.has_value()) << outcome.value_or("");
  EXPECT_EQ(challenge->levelId, 1001);
  EXPECT_EQ(challenge->progress, (std::vector<ChallengeProgressItem>{{1001, true}}));
  EXPECT_EQ(challenge->dropPriceItems, (std::vector<AttachmentInfo>{{"dot", 5}}));

  // purchase: good 1 costs a coin and grants 500 dots.
  std::optional<PurchaseResultInfo> bought;
  Run([&] { QylvaneServer::Purchase(1, "o-live-1", Keep(bought), Failed()); }, "purchase");
  ASSERT_TRUE(bought.has_value()) << outcome.value_or("");
  EXPECT_EQ(bought->newCoins, 2);
  // 40 at the start, 40 for the play, 5 from the challenge and 500 bought make 585; the coins go
  // from 3 to 2.
  EXPECT_EQ(bought->newDots, 585);
  EXPECT_TRUE(bought->hasNewDots && bought->hasNewCoins);
  // A refused purchase: the failure body's own code.
  Run([&] { QylvaneServer::Purchase(9999, "o-live-2", nullptr, Failed()); }, "refused purchase");
  // A refusal carries the server's positive code; -1 is what a caller hears when there was no
  // answer.
  EXPECT_EQ(outcome, "error 1");

  Run([&] { QylvaneServer::ChangeUsername("Bob42", Finished(), Failed()); }, "change_username");
  EXPECT_EQ(outcome, "done");
  Run([&] { QylvaneServer::ChangeUsername("no spaces", Finished(), Failed()); }, "refused name");
  EXPECT_EQ(outcome, "error 1");

  // get_user_shop stores the shop with its refresh time read.
  Run([&] { QylvaneServer::GetUserShop(false, false, Finished(), Failed()); }, "get_user_shop");
  EXPECT_EQ(outcome, "done");
  ASSERT_TRUE(UserShopCache::UserShopInfo().has_value());
  // A reference into the cache, not a copy; the items are copied into `offered` before the next
  // command runs.
  const UserShopInfo& shop = *UserShopCache::UserShopInfo();
  EXPECT_FALSE(shop.shop.empty());
  EXPECT_TRUE(shop.refreshDateTime.has_value());

  // buy_user_shop_item: a dot item the balance cannot pay answers code 4 with the real balances; a coin
  // item sells once, and a second buy of what is owned is refused.
  std::vector<UserShopItem> offered = shop.shop;
  // Both lists are joined before the searches, as inserting afterwards would invalidate the
  // iterators they return.
  offered.insert(offered.end(), shop.newcomerShop.begin(), shop.newcomerShop.end());
  // The limits match the balances set below: with 5 dots a dot price above 5 cannot be paid, and
  // with 2 coins a coin price up to 2 can.
  const auto dear = std::ranges::find_if(offered, [](const UserShopItem& i) { return !i.isCoinPrice && i.price > 5; });
  const auto cheap = std::ranges::find_if(offered, [](const UserShopItem& i) { return i.isCoinPrice && i.price <= 2; });
  ASSERT_NE(dear, offered.end());
  ASSERT_NE(cheap, offered.end());
  const std::string dearId = dear->id, cheapId = cheap->id;
  const int32_t cheapPrice = cheap->price;
  server.SetBalances(account.id, 5, 2);
  // The session balances are zeroed so that the 5 and 2 expected after the refusal can have come
  // from nowhere but the reply.
  user.dot = 0;
  user.coin = 0;
  Run([&] { QylvaneServer::BuyUserShopItem(dearId, Finished(), Failed()); }, "short");
  EXPECT_EQ(outcome, "error 4");
  EXPECT_EQ(user.dot, 5);
  EXPECT_EQ(user.coin, 2);
  Run([&] { QylvaneServer::BuyUserShopItem(cheapId, Finished(), Failed()); }, "buy");
  EXPECT_EQ(outcome, "done");
  // Finished receives no data, so the new balance is read from the session user, which the command
  // has updated: a price of 1 leaves 1 coin.
  EXPECT_EQ(user.coin, 2 - cheapPrice);
  Run([&] { QylvaneServer::BuyUserShopItem(cheapId, Finished(), Failed()); }, "owned");
  // Code 3 and not 4 is expected even if the first buy used up both coins.
  EXPECT_EQ(outcome, "error 3");

  Run([&] { QylvaneServer::SetQylcard(Card(), Finished(), Failed()); }, "set_qylcard");
  EXPECT_EQ(outcome, "done");

  // inherit_data: an unknown code comes back as the envelope, not as a failure.
  std::optional<QylvaneServer::Resp<>> transfer;
  // Keep receives the whole envelope here, so the caller has to look at its code; `outcome` reads
  // "done" although the code was refused.
  Run([&] { QylvaneServer::InheritData("NOPE", Keep(transfer), Failed()); }, "inherit_data");
  ASSERT_TRUE(transfer.has_value()) << outcome.value_or("");
  EXPECT_EQ(transfer->code, 1);

  std::optional<FetchOwnQylcardResult> cards;
  Run([&] { QylvaneServer::FetchOwnQylcard(-1, Keep(cards), Failed()); }, "fetch_own_qylcard");
  ASSERT_TRUE(cards.has_value()) << outcome.value_or("");
  EXPECT_TRUE(cards->cards.empty());
  // Accepted although the account has no cards, as the empty list above shows.
  Run([&] { QylvaneServer::UpdateOwnQylcardRead(3, Finished(), Failed()); }, "update_own_qylcard_read");
  EXPECT_EQ(outcome, "done");

  // event: the star-total event needs 30 stars; submitted stars add to the total.
  std::optional<SpecialEventResult> first;
  std::optional<SpecialEventResult> stars;
  Run([&] { QylvaneServer::SpecialEvent({"lWiMHvVGeF", false, 3}, false, Keep(first), Failed()); }, "event");
  // Both calls submit stars, since onlyCheck is false. The second total is compared with the first
  // reply, so the check holds whatever the total was before.
  Run([&] { QylvaneServer::SpecialEvent({"lWiMHvVGeF", false, 2}, false, Keep(stars), Failed()); }, "event again");
  ASSERT_TRUE(first.has_value() && stars.has_value()) << outcome.value_or("");
  EXPECT_EQ(stars->maxStar, 30);
  EXPECT_EQ(stars->allStar, first->allStar + 2);

  // get_broadcasts: times arrive as local date-times.
  DevBroadcast broadcast;
  broadcast.message = "Maintenance tonight";
  broadcast.startTime = "2026-01-01 00:00:00";
  broadcast.endTime = "2099-01-01 00:00:00";
  broadcast.interval = 600;
  const std::string broadcastId = server.AddBroadcast(broadcast);
  std::optional<GetBroadcastsResult> broadcasts;
  Run([&] { QylvaneServer::GetBroadcasts(Keep(broadcasts), Failed()); }, "get_broadcasts");
  ASSERT_TRUE(broadcasts.has_value()) << outcome.value_or("");
  EXPECT_FALSE(broadcasts->syncId.empty());
  // ASSERT and not EXPECT, because the next line indexes the list.
  ASSERT_EQ(broadcasts->broadcasts.size(), 1u);
  const BroadcastInfo& b = broadcasts->broadcasts[0];
  EXPECT_EQ(b.broadcastId, broadcastId);
  EXPECT_EQ(b.message, "Maintenance tonight");
  EXPECT_EQ(b.interval, 600);
  EXPECT_EQ(b.startTime, *engine::ParseDateTime("2026-01-01 00:00:00", std::chrono::seconds(0)));
  EXPECT_EQ(b.endTime, *engine::ParseDateTime("2099-01-01 00:00:00", std::chrono::seconds(0)));

  // Mail: listed, read once for its items, deleted.
  const std::string mailId = server.AddMail(account.id, {"Gift", "For you", {{"coin", 3}, {"bio.composer", 1}}});
  std::optional<GetMailsResult> mails;
  Run([&] { QylvaneServer::GetMails(Keep(mails), Failed()); }, "get_mails");
  ASSERT_TRUE(mails.has_value()) << outcome.value_or("");
  ASSERT_EQ(mails->mails.size(), 1u);
  EXPECT_EQ(mails->mails[0].mailId, mailId);
  EXPECT_EQ(mails->mails[0].title, "Gift");
  EXPECT_FALSE(mails->syncId.empty());
  std::optional<std::vector<AttachmentInfo>> items;
  Run([&] { QylvaneServer::ReadMail({mailId}, Keep(items), Failed()); }, "read_mail");
  ASSERT_TRUE(items.has_value()) << outcome.value_or("");
  EXPECT_EQ(*items, (std::vector<AttachmentInfo>{{"coin", 3}, {"bio.composer", 1}}));
  // Reading again is no error: the reply is an empty list, which overwrites the two items. Had the
  // command failed, they would still be there and the check would catch it.
  Run([&] { QylvaneServer::ReadMail({mailId}, Keep(items), Failed()); }, "read_mail again");
  EXPECT_TRUE(items->empty());
  Run([&] { QylvaneServer::DeleteMail({mailId}, Finished(), Failed()); }, "delete_mail");
  EXPECT_EQ(outcome, "done");
  Run([&] { QylvaneServer::GetMails(Keep(mails), Failed()); }, "get_mails after delete");
  // A deleted mail may be missing from the list or still be listed with its deleted flag set; both
  // pass.
  for (const MailInfo& mail : mails->mails) EXPECT_TRUE(mail.mailId != mailId || mail.deleted);

  std::optional<std::string> booking;
  Run([&] { QylvaneServer::GetBookingStatus(Keep(booking), Failed()); }, "get_booking_status");
  // An optional without a value equals no string, so a missing reply fails here without a separate
  // check.
  EXPECT_EQ(booking, "0");
  Run([&] { QylvaneServer::SetBookingStatus("5550100", Finished(), Failed()); }, "set_booking_status");
  EXPECT_EQ(outcome, "done");
  Run([&] { QylvaneServer::GetBookingStatus(Keep(booking), Failed()); }, "get_booking_status again");
  EXPECT_EQ(booking, "1");

  // Every reply was shown to the SDK first.
  EXPECT_EQ(sdk->seen.front(), server.Url() + "/game/fetch_user_info 200");
}

// Makes changes of three kinds (name, card and play result), restarts the server and reads them
// back through one fetch_user_info.
TEST_F(GameServerCommands, WhatACommandChangesIsKeptAcrossARestartOfTheServer) {
  Run([&] { QylvaneServer::ChangeUsername("Keeper", Finished(), Failed()); }, "change_username");
  ASSERT_EQ(outcome, "done");
  Run([&] { QylvaneServer::SetQylcard(Card(), Finished(), Failed()); }, "set_qylcard");
  ASSERT_EQ(outcome, "done");
  std::optional<std::string> gameplayId;
  Run([&] { QylvaneServer::GameStart(Keep(gameplayId), Failed()); }, "game_start");
  ASSERT_TRUE(gameplayId.has_value());
  std::optional<AfterPlayResult> played;
  Run([&] { QylvaneServer::AfterPlay(NormalRun(*gameplayId), NormalResult(), Keep(played), Failed()); }, "after_play");
  ASSERT_TRUE(played.has_value()) << outcome.value_or("");

  // The client is not configured again, so the restarted server has to answer at the same address,
  // with the same keys, and still accept the old token.
  server.Restart();

  std::optional<User> fetched;
  Run([&] { QylvaneServer::FetchUserInfo(Keep(fetched), Failed()); }, "fetch_user_info");
  ASSERT_TRUE(fetched.has_value()) << outcome.value_or("");
  // Just the beginning is compared, which leaves room for a name the server has extended. The
  // session user must then hold exactly the name that came back.
  EXPECT_TRUE(fetched->username.starts_with("Keeper")) << fetched->username;
  EXPECT_EQ(user.username, fetched->username);
  // The server stamps the card's create time itself and keeps the avatar inside its bounds.
  QylcardInfo expected = Card();
  // Taking the time from the reply removes it from the comparison; the one sent would not match.
  expected.createTime = fetched->qylcard.createTime;
  // From the 1.5 and -2 that were sent: x is cut down to 1 and y raised to 0.
  expected.avatarPos = {1.0f, 0.0f, 0.0f};
  // Unset texts went as "", and the server keeps them so.
  expected.bioId2 = "";
  expected.backgroundId = "";
  // Comparing the written JSON covers every field that is written in one step and shows both cards
  // in full on a mismatch.
  EXPECT_EQ(engine::WriteJson(fetched->qylcard), engine::WriteJson(expected));
  EXPECT_EQ(fetched->dot, 80);
  ASSERT_EQ(fetched->myBest.size(), 1u);
  EXPECT_EQ(fetched->myBest[0].trackAssetId, "track.lumen");
  EXPECT_EQ(fetched->myBest[0].score, 950000);
}

TEST_F(GameServerCommands, WithoutAnAnswerTheCallerHearsMinusOneAndTheLocksAreBack) {
  // Stopped before the send, so the request finds nobody to answer it.
  server.Stop();
  Run([&] { QylvaneServer::Purchase(1, "o-live-3", nullptr, Failed()); }, "purchase to a stopped server");
  EXPECT_EQ(outcome, "error -1");
  // A purchase takes both locks when it is sent, so this shows that the failure path gives them
  // back too.
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  // The SDK is shown finished requests, and one without an answer is not among them.
  EXPECT_TRUE(sdk->seen.empty());
}

TEST_F(GameServerCommands, TheSDKsRequestsGoThroughTheTransport) {
  // Must come before the call below, which goes through the SDK's own services and not through a
  // command of QylvaneServer.
  QylvaneServer::InstallAsSDKTransport();
  std::optional<std::string> reply;
  bool failed = false;
  SDKGameServices::Current().sendRequestToServer(
      "fetch_user_info", "{}", [&](const std::string& text) { reply = text; },
      [&](int, const std::string&) { failed = true; }, false);
  // Waits for either callback, so a failure ends the wait at once and not after the 10 s limit.
  Await([&] { return reply.has_value() || failed; });
  ASSERT_TRUE(reply.has_value());
  // On this path the caller gets the reply as text with its envelope, so the test parses it the
  // way an SDK would have to.
  auto resp = engine::ReadJson<QylvaneServer::Resp<User>>(*reply);
  ASSERT_TRUE(resp.ok()) << resp.error();
  EXPECT_EQ(resp->data._id, account.id);
}

}  // namespace
}  // namespace qylvane::testing

namespace qylvane::testing {
namespace {

// Does without the live fixture, whose constructor registers an SDK and configures an address.
TEST(GameServerTransport, ACommandWithoutAnAddressFailsWithMinusOneOnTheQueue) {
  engine::testing::TestWorld world;  // no SDK registered: the facade has no URL to give
  std::vector<std::string> heard;
  QylvaneServer::SendRequestToServerWithJson(
      "game_start", "{}", [&](const std::string&) { heard.push_back("reply"); },
      [&](const QylvaneServer::ErrorResult& e) { heard.push_back("error " + std::to_string(e.code)); }, true);
  // The error must not be delivered inside the call: a caller can finish its own setup before it
  // hears of the failure on the next frame.
  EXPECT_TRUE(heard.empty());
  world.Step();
  // Comparing the whole list also rules out a reply or a second error.
  EXPECT_EQ(heard, (std::vector<std::string>{"error -1"}));
  EXPECT_TRUE(world.log().ContainsSubstring("No address for the game-server command \"game_start\""));
  EXPECT_FALSE(TouchBlocker::Blocked());
}

}  // namespace
}  // namespace qylvane::testing
