/*
 * Feeds raw reply texts to the functions that decode server commands and checks which callback
 * runs, with what and in which order. ReplyWorld supplies a session user and writes callbacks and
 * balance notifications into one journal, so comparing whole journals also shows that nothing else
 * was reported. Most tests run a table of replies, with a new ReplyWorld for each row because the
 * handlers change the user in place. Replies that cannot be read end in error -2, while a refusal
 * passes on the server's own code and message.
 */
#include "online/server/command_replies.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "online/neighbours/user_shop_cache.h"
#include "online/payment/payment_service.h"
#include "online/session/session_hooks.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;
using ErrorResult = CommandReplies::ErrorResult;

// A world with a logged-in user whose balances start at 10 dots and 20 coins; every callback and
// balance notification is written to one journal, in the order it happened.
struct ReplyWorld {
  TestWorld world;
  User user;
  std::vector<std::string> journal;

  // The hooks and the listener hold this object's address, so a ReplyWorld must stay where it was
  // built while they are in use. The user hook returns a pointer to the member, which is how a
  // reply's changes become visible in user.
  ReplyWorld() {
    user._id = "u1";
    user.username = "Old";
    user.dot = 10;
    user.coin = 20;
    user.unlockedLevels = {"track.a"};
    SessionHooks::Current().user = [this] { return &user; };
    SessionHooks::Current().updateUsername = [this] { journal.push_back("name shown: " + user.username); };
    // The balances are read at the moment of the notification, so an entry such as "balances 4/15"
    // proves the user was updated before the listeners were told.
    PaymentService::AddOnBalanceUpdatedListener(this, "OnBalance", [this] {
      journal.push_back("balances " + std::to_string(user.dot) + "/" + std::to_string(user.coin));
    });
  }
  CommandReplies::ErrorAction OnError() {
    return [this](const ErrorResult& e) { journal.push_back("error " + std::to_string(e.code) + " " + e.message); };
  }
  CommandReplies::Done OnDone() {
    return [this] { journal.push_back("done"); };
  }
  // T has to be named at the call, as in OnData<User>(...), because it cannot be deduced from a
  // lambda passed for a std::function. The show function is copied into the callback and turns the
  // data into journal text.
  template <class T>
  CommandReplies::Complete<T> OnData(std::function<std::string(const T&)> show) {
    return [this, show](const T& data) { journal.push_back("data " + show(data)); };
  }
};

using Journal = std::vector<std::string>;

TEST(CommandReplies, EnvelopesGiveTheirDataOrTheirErrorAndUnreadableRepliesFailWithMinusTwo) {
  struct Case {
    const char* reply;
    Journal expected;
  };
  // A missing "code" counts as 0, so the row with just a message and data succeeds. A code sent as
  // text, data of another type or a reply that is not an object is unreadable. With code 7 the
  // data is dropped.
  const std::vector<Case> cases = {
      {R"({"code":0,"message":"","data":"gp-17"})", {"data gp-17"}},
      // Code 0 without data: the data type's default.
      {R"({"code":0})", {"data "}},
      {R"({"code":7,"message":"no such level","data":"ignored"})", {"error 7 no such level"}},
      {R"({"message":"ok","data":"x"})", {"data x"}},
      {"<html>bad gateway</html>", {"error -2 unreadable reply"}},
      {"", {"error -2 unreadable reply"}},
      {R"({"code":0,"data":{"id":"gp"}})", {"error -2 unreadable reply"}},
      {R"({"code":"0","data":"gp"})", {"error -2 unreadable reply"}},
      {R"([1,2,3])", {"error -2 unreadable reply"}},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    CommandReplies::EnvelopeWithData<std::string>(
        "game_start", c.reply, w.OnData<std::string>([](const std::string& s) { return s; }), w.OnError());
    EXPECT_EQ(w.journal, c.expected) << c.reply;
    // An unreadable reply must also leave a log line naming its command. Rows with a code from the
    // server are not checked for one.
    if (c.expected[0].starts_with("error -2")) {
      EXPECT_TRUE(w.world.log().ContainsSubstring("Unreadable reply to \"game_start\"")) << c.reply;
    }
  }
}

TEST(CommandReplies, EachReplyKindReachesItsCallback) {
  using Run = std::function<void(ReplyWorld&, const char* reply)>;
  struct Case {
    const char* name;
    Run run;
    const char* reply;
    Journal expected;
  };
  // This envelope has no data to hand over, so success reaches a callback without arguments.
  const Run changeUsername = [](ReplyWorld& w, const char* reply) {
    CommandReplies::EnvelopeWithoutData("change_username", reply, w.OnDone(), w.OnError());
  };
  // The data handed on here is the envelope itself, its code and message, so the caller has to
  // look at the code to learn of a refusal.
  const Run inherit = [](ReplyWorld& w, const char* reply) {
    CommandReplies::InheritData(reply, w.OnData<CommandReplies::Resp<>>([](const CommandReplies::Resp<>& r) {
      return std::to_string(r.code) + " " + r.message;
    }),
                                w.OnError());
  };
  const Run booking = [](ReplyWorld& w, const char* reply) {
    CommandReplies::GetBookingStatus(reply, w.OnData<std::string>([](const std::string& s) { return s; }), w.OnError());
  };
  // Writes the sync id, a colon, then each mail's id and its number of attachments. A mail sent
  // without an "attachments" key shows as 0, so the two mails below read "s9: m1/1 m2/0".
  const Run mails = [](ReplyWorld& w, const char* reply) {
    CommandReplies::EnvelopeWithData<GetMailsResult>(
        "get_mails", reply, w.OnData<GetMailsResult>([](const GetMailsResult& r) {
          std::string text = r.syncId + ":";
          for (const MailInfo& m : r.mails) text += " " + m.mailId + "/" + std::to_string(m.attachments.size());
          return text;
        }),
        w.OnError());
  };
  // Item id, an "x" and the amount, with a space after each. For "bio.x" with amount 1 that gives
  // "bio.xx1", where the second x is the separator.
  const Run readMail = [](ReplyWorld& w, const char* reply) {
    CommandReplies::EnvelopeWithData<std::vector<AttachmentInfo>>(
        "read_mail", reply, w.OnData<std::vector<AttachmentInfo>>([](const std::vector<AttachmentInfo>& items) {
          std::string text;
          for (const AttachmentInfo& a : items) text += a.itemId + "x" + std::to_string(a.num) + " ";
          return text;
        }),
        w.OnError());
  };
  // An empty data object is still readable: the mail result keeps an empty sync id and no mails,
  // which prints as a lone colon. A refused booking reports its error and leaves the "stale" data
  // out.
  const std::vector<Case> cases = {
      {"renamed", changeUsername, R"({"code":0,"message":""})", {"done"}},
      {"name taken", changeUsername, R"({"code":3,"message":"taken"})", {"error 3 taken"}},
      {"rename unreadable", changeUsername, "Service Unavailable", {"error -2 unreadable reply"}},
      // The transfer's envelope goes to the caller whatever its code.
      {"transfer refused", inherit, R"({"code":5,"message":"wrong code"})", {"data 5 wrong code"}},
      {"transfer done", inherit, R"({"code":0})", {"data 0 "}},
      {"booking", booking, R"({"code":0,"data":"booked"})", {"data booked"}},
      {"booking refused", booking, R"({"code":1,"message":"closed","data":"stale"})", {"error 1 closed"}},
      {"mails",
       mails,
       R"({"code":0,"data":{"syncId":"s9","mails":[{"mailId":"m1","attachments":[{"itemId":"dot","num":5}]},{"mailId":"m2"}]}})",
       {"data s9: m1/1 m2/0"}},
      {"no mails", mails, R"({"code":0,"data":{}})", {"data :"}},
      {"mail items",
       readMail,
       R"({"code":0,"data":[{"itemId":"coin","num":3},{"itemId":"bio.x","num":1}]})",
       {"data coinx3 bio.xx1 "}},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    c.run(w, c.reply);
    EXPECT_EQ(w.journal, c.expected) << c.name;
  }
}

TEST(CommandReplies, TheUserShopPurchaseRefreshesBalancesOnSuccessAndOnNotEnoughMoney) {
  struct Case {
    const char* name;
    const char* reply;
    Journal expected;
  };
  // The user starts at 10/20. Codes 0 and 4 take over the balances sent, so "dot":1 alone gives
  // 1/20, and success without data still notifies with 10/20. Code 2 leaves the balances in its
  // reply unused, and an unreadable one notifies nobody.
  const std::vector<Case> cases = {
      {"bought", R"({"code":0,"data":{"dot":4,"coin":15,"username":"ignored"}})", {"balances 4/15", "done"}},
      // Code 4: the server's balances first, then the failure.
      {"not enough",
       R"({"code":4,"message":"not enough","data":{"dot":3,"coin":2}})",
       {"balances 3/2", "error 4 not enough"}},
      // A reply lacking a balance leaves it as it was.
      {"no coin key", R"({"code":4,"message":"m","data":{"dot":1}})", {"balances 1/20", "error 4 m"}},
      {"no data", R"({"code":0})", {"balances 10/20", "done"}},
      {"sold out", R"({"code":2,"message":"gone","data":{"dot":0,"coin":0}})", {"error 2 gone"}},
      {"unreadable", R"({"code":0,"data":{"dot":"many"}})", {"error -2 unreadable reply"}},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    CommandReplies::BuyUserShopItem(c.reply, w.OnDone(), w.OnError());
    EXPECT_EQ(w.journal, c.expected) << c.name;
    // The "bought" reply carries a username as well. A purchase takes the balances from the data
    // and must not rename the user.
    EXPECT_EQ(w.user.username, "Old") << c.name;
  }
}

TEST(CommandReplies, TheUserShopIsStoredOnlyFromAnAcceptedReplyThatHasOne) {
  const char* shop =
      R"({"shop":[{"id":"bio.a","price":30,"isCoinPrice":true}],"newcomerShop":[],"enableNewcomerFeature":true,)"
      R"("refreshTime":"2026-12-28 04:00:00","refreshed":false})";
  struct Case {
    const char* name;
    std::string reply;
    Journal expected;
    bool stored;
  };
  // Success without data reports done and stores nothing, while a refusal keeps its shop out of
  // the cache. The refresh time is required: a shop without one, or with one that is no time,
  // makes the whole reply unreadable.
  const std::vector<Case> cases = {
      {"fetched", std::string(R"({"code":0,"data":)") + shop + "}", {"done"}, true},
      {"refused with a shop",
       std::string(R"({"code":3,"message":"busy","data":)") + shop + "}",
       {"error 3 busy"},
       false},
      {"no data", R"({"code":0})", {"done"}, false},
      {"null data", R"({"code":6,"message":"later","data":null})", {"error 6 later"}, false},
      {"unreadable time", R"({"code":0,"data":{"refreshTime":"soon"}})", {"error -2 unreadable reply"}, false},
      {"no time", R"({"code":0,"data":{"shop":[]}})", {"error -2 unreadable reply"}, false},
  };
  for (const Case& c : cases) {
    ReplyWorld w;
    // An earlier shop with a recognisable time is put in the cache first, so a row that must not
    // store can show that the old entry survived.
    UserShopInfo earlier;
    earlier.refreshTime = "earlier";
    UserShopCache::SetUserShopInfo(earlier);
    CommandReplies::GetUserShop(c.reply, w.OnDone(), w.OnError());
    EXPECT_EQ(w.journal, c.expected) << c.name;
    ASSERT_TRUE(UserShopCache::UserShopInfo().has_value()) << c.name;
    const UserShopInfo& stored = *UserShopCache::UserShopInfo();
    if (!c.stored) {
      EXPECT_EQ(stored.refreshTime, "earlier") << c.name;
      continue;
    }
    ASSERT_EQ(stored.shop.size(), 1u) << c.name;
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(stored.shop[0], (UserShopItem{"bio.a", 30, true}));
    EXPECT_TRUE(stored.enableNewcomerFeature);
    using namespace std::chrono;
    ASSERT_TRUE(stored.refreshDateTime.has_value());
    // The time text is taken as it stands, without a time zone shift: 04:00:00 on the 28th is that
    // day plus four hours.
    EXPECT_EQ(*stored.refreshDateTime, sys_days(year(2026) / 12 / 28) + hours(4));
  }
}

TEST(CommandReplies, AfterPlaySetsTheDotsBeforeItsCallerHearsOfTheReply) {
  ReplyWorld w;
  CommandReplies::AfterPlay(
      R"({"newDot":130,"deltaDot":120,"dropedItems":[{"itemAssetId":"bio.q","amount":1}],)"
      R"("dropedLevels":[{"trackAssetId":"track.b","level":"HD"}],"currentUnlockProduct":12,"unlockProgress":0.25,)"
      R"("unlockedProducts":[3],"extraData":[{"type":"event","data":"e1"}]})",
      w.OnData<AfterPlayResult>([&w](const AfterPlayResult& r) {
        return "dots when told " + std::to_string(PaymentService::Dots()) + " drops " + r.dropedItems[0].itemAssetId +
               " " + r.dropedLevels[0].trackAssetId + " " + r.extraData[0].data;
      }),
      w.OnError());
  // The dots are set to the new total of 130, not raised by the caller. Both the order of the
  // entries and the 130 read inside the callback show that the balance was in place first.
  EXPECT_EQ(w.journal, (Journal{"balances 130/20", "data dots when told 130 drops bio.q track.b e1"}));

  // Without its balance key the reply leaves the dots alone.
  ReplyWorld without;
  CommandReplies::AfterPlay(R"({"deltaDot":5})", without.OnData<AfterPlayResult>([](const AfterPlayResult& r) {
    return std::to_string(r.deltaDot);
  }),
                            without.OnError());
  EXPECT_EQ(without.journal, (Journal{"data 5"}));
  // "deltaDot" is passed on and not added: with 5 in the reply the dots stay at 10 instead of
  // becoming 15.
  EXPECT_EQ(without.user.dot, 10);

  ReplyWorld unreadable;
  // The data callback may be null here because an unreadable reply goes to the error callback
  // alone.
  CommandReplies::AfterPlay("not json", nullptr, unreadable.OnError());
  EXPECT_EQ(unreadable.journal, (Journal{"error -2 unreadable reply"}));
}

TEST(CommandReplies, APurchaseReplyTellsWhichBalancesItCarried) {
  ReplyWorld w;
  std::optional<PurchaseResultInfo> seen;
  CommandReplies::Purchase(R"({"newLevels":[{"trackAssetId":"track.c","level":""}],"newCoins":5})",
                           [&](const PurchaseResultInfo& r) { seen = r; }, w.OnError());
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->newLevels.size(), 1u);
  // The flags tell a balance that was sent from one that was not, which the number by itself could
  // not do if it were 0.
  EXPECT_TRUE(seen->hasNewCoins);
  EXPECT_FALSE(seen->hasNewDots);
  EXPECT_EQ(w.user.dot, 10);  // applying the answer is the buyer's work
}

TEST(CommandReplies, FetchedUserInfoRenamesTheSessionUserAndShowsItBeforeTheCaller) {
  ReplyWorld w;
  CommandReplies::FetchUserInfo(R"({"code":0,"data":{"username":"Ayla#2041","dot":50,"unlockedLevels":["track.z"]}})",
                                w.OnData<User>([](const User& u) {
                                  return u.username + " " + std::to_string(u.dot) +
                                         (u.balanceKeys.dot ? " with dots" : "") +
                                         (u.balanceKeys.coin ? " with coins" : "");
                                }),
                                w.OnError());
  // The name hook prints the session user's name, so this entry shows the rename came before the
  // hook, and the hook before the caller.
  EXPECT_EQ(w.journal, (Journal{"name shown: Ayla#2041", "data Ayla#2041 50 with dots"}));
  EXPECT_EQ(w.user.unlockedLevels, (std::vector<std::string>{"track.a"}));
  // The caller receives 50 dots, but the session user keeps the 10 dots and the unlocked levels.
  // The name is what this command takes over from the reply.
  EXPECT_EQ(w.user.dot, 10);

  ReplyWorld refused;
  CommandReplies::FetchUserInfo(R"({"code":9,"message":"m","data":{"username":"New"}})", nullptr, refused.OnError());
  EXPECT_EQ(refused.journal, (Journal{"error 9 m"}));
  EXPECT_EQ(refused.user.username, "Old");
}

TEST(CommandReplies, WithoutASessionTheFetchedNameIsPassedOnAndTheMissingSessionLoggedOnce) {
  // A bare TestWorld, without the session user that ReplyWorld installs.
  TestWorld world;
  std::vector<std::string> names;
  // Two rounds are needed to see that the log line is written once while the name is passed on
  // both times. Both replies are accepted, so the error callback may be null.
  for (int i = 0; i < 2; ++i) {
    CommandReplies::FetchUserInfo(R"({"code":0,"data":{"username":"Solo"}})",
                                  [&](const User& u) { names.push_back(u.username); }, nullptr);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Solo", "Solo"}));
  size_t missing = 0;
  // Each comparison adds 0 or 1, so the sum is the number of log entries with that text.
  for (const auto& entry : world.log().entries) missing += entry.text.find("No session installed") != std::string::npos;
  EXPECT_EQ(missing, 1u);
}

TEST(CommandReplies, BroadcastsArriveWithTheirTimesRead) {
  ReplyWorld w;
  std::optional<GetBroadcastsResult> got;
  CommandReplies::GetBroadcasts(
      R"({"code":0,"data":{"syncId":"b7","broadcasts":[)"
      R"({"broadcastId":"x","message":"Hello","startTime":"2026-12-27 10:00:00","endTime":"2026-12-27T12:00:00",)"
      R"("interval":600,"isCountdown":true}]}})",
      [&](const GetBroadcastsResult& r) { got = r; }, w.OnError());
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->syncId, "b7");
  ASSERT_EQ(got->broadcasts.size(), 1u);
  using namespace std::chrono;
  // The two times are written differently in the reply, one with a space and one with a "T"
  // between date and time, and both are read to the second without a time zone shift.
  const BroadcastInfo expected{
      "x", "Hello", sys_days(year(2026) / 12 / 27) + hours(10), sys_days(year(2026) / 12 / 27) + hours(12), 600, true};
  EXPECT_EQ(got->broadcasts[0], expected);

  // The first reply has an end that is no time, the second lacks its start. Either one makes the
  // whole reply unreadable, so no list with the faulty broadcast left out reaches the caller.
  for (const char* reply :
       {R"({"code":0,"data":{"broadcasts":[{"broadcastId":"x","startTime":"2026-12-27 10:00:00","endTime":"never"}]}})",
        R"({"code":0,"data":{"broadcasts":[{"broadcastId":"x","endTime":"2026-12-27 10:00:00"}]}})"}) {
    ReplyWorld bad;
    CommandReplies::GetBroadcasts(
        reply, [&](const GetBroadcastsResult&) { bad.journal.push_back("data"); }, bad.OnError());
    EXPECT_EQ(bad.journal, (Journal{"error -2 unreadable reply"})) << reply;
  }
}

}  // namespace
}  // namespace qylvane
