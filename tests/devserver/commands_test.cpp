// The rules the client relies on: purchases spend and own (and last across a restart), failures carry
// the statuses and error bodies the client reads, uploads keep the best, mail and gift codes give once.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/devserver/dev_server_fixture.h"

namespace qylvane::testing {
namespace {

using nlohmann::json;

// Sends game commands as the fixture's user and compares both the reply and the user record
// fetched afterwards, so a change that is only reported, or only stored, fails. The user starts
// with 3 coins and no dots, and the expected balances are worked out from there unless a test sets
// its own with SetBalances, which takes dots before coins. Tests that need the raw status, body or
// headers use SendCommand or server.Post in place of the fixture's helpers. Restarts in between
// show which state is kept on disk.
TEST_F(DevServerTest, APurchaseSpendsCoinsOwnsTheGoodAndSurvivesARestart) {
  // Good 1 costs 1 coin and gives 500 dots: 3 - 1 = 2 coins, 0 + 500 dots.
  const json result = Call("purchase", {{"goodId", 1}});
  EXPECT_EQ(result["newCoins"], 2);
  EXPECT_EQ(result["newDots"], 500);

  server.Restart();
  // The record is fetched only after the restart, so these values come from what the server saved
  // and not from its memory.
  const json record = UserRecord();
  EXPECT_EQ(record["coin"], 2);
  EXPECT_EQ(record["dot"], 500);
  EXPECT_EQ(ProductCount(record, 1), 1);
}

TEST_F(DevServerTest, ATrackPurchaseAnswersItsNewLevelAndOwnsIt) {
  // Good 101 costs 600 dots, which leaves 700 - 600 = 100.
  server.SetBalances(user.id, 700, 0);
  const json result = Call("purchase", {{"goodId", 101}});
  EXPECT_EQ(result["newDots"], 100);
  EXPECT_EQ(result["newLevels"], json::array({{{"trackAssetId", "track.emberline"}, {"level", ""}}}));
  // The track has to be the last entry and occur once: it is appended to the unlocked levels
  // without a duplicate.
  const json unlocked = UserRecord()["unlockedLevels"];
  EXPECT_EQ(unlocked.back(), "track.emberline");
  EXPECT_EQ(std::count(unlocked.begin(), unlocked.end(), "track.emberline"), 1);
}

TEST_F(DevServerTest, RefusedPurchasesAnswerAnErrorBodyAndChangeNothing) {
  struct Case {
    const char* what;
    int goodId;
    int code;
  };
  // Good 2 (limit 1) is bought first so that the second purchase meets the limit.
  server.SetBalances(user.id, 300, 3);
  // This purchase costs 300 dots and brings the balance to 0. The later "limit reached" case
  // therefore lacks the dots as well, and its code 3 rather than 4 shows that the limit is judged
  // before the balance.
  Call("purchase", {{"goodId", 2}});
  for (const Case& c : {Case{"unknown good", 999, 1}, Case{"pre-task of 102 (good 101) not owned", 102, 2},
                        Case{"limit reached", 2, 3}, Case{"not enough dots", 101, 4}}) {
    // SendCommand returns the reply as it came, so the 400 and its error body can both be read.
    const HttpReply reply = SendCommand(server, "purchase", user.token, json{{"goodId", c.goodId}}.dump());
    EXPECT_EQ(reply.status, 400) << c.what;
    const json body = json::parse(reply.body, nullptr, false);
    EXPECT_EQ(body.value("code", 0), c.code) << c.what << ": " << reply.body;
    EXPECT_FALSE(body.value("message", "").empty()) << c.what;
  }
  // After four refusals the record still shows just the first purchase: 300 - 300 = 0 dots, 3
  // coins, and good 2 owned once.
  const json record = UserRecord();
  EXPECT_EQ(record["dot"], 0);
  EXPECT_EQ(record["coin"], 3);
  EXPECT_EQ(ProductCount(record, 2), 1);
}

TEST_F(DevServerTest, ARepeatedOrderIdAnswersTheFirstReplyAndBuysOnce) {
  // Five coins pay for the four real purchases below and leave one over, so no step is refused for
  // lack of coins.
  server.SetBalances(user.id, 0, 5);
  const json first = Call("purchase", {{"goodId", 1}, {"orderId", "order-1"}});
  EXPECT_EQ(first["newCoins"], 4);
  // Kept across a restart: a retry may come after the server was restarted.
  server.Restart();
  // The whole reply is compared. A second purchase would answer 3 new coins, while the remembered
  // reply still says 4.
  EXPECT_EQ(Call("purchase", {{"goodId", 1}, {"orderId", "order-1"}}), first);
  // Another order, and the same order id of another user, are purchases of their own.
  EXPECT_EQ(Call("purchase", {{"goodId", 1}, {"orderId", "order-2"}})["newCoins"], 3);
  // Good 1 costs one coin, so this user starts with just enough for a single purchase.
  const DevUser other = server.CreateUser("Ben", 0, 1);
  const HttpReply theirs =
      SendCommand(server, "purchase", other.token, json{{"goodId", 1}, {"orderId", "order-1"}}.dump());
  EXPECT_EQ(theirs.status, 200) << theirs.body;
  // Without an order id every request is a purchase.
  EXPECT_EQ(Call("purchase", {{"goodId", 1}})["newCoins"], 2);
  EXPECT_EQ(Call("purchase", {{"goodId", 1}})["newCoins"], 1);
  // Four purchases went through: order-1, order-2 and the two without an id. That is 5 - 4 = 1
  // coin and 4 * 500 = 2000 dots; the repeated order-1 adds nothing.
  const json record = UserRecord();
  EXPECT_EQ(record["coin"], 1);
  EXPECT_EQ(record["dot"], 2000);
  EXPECT_EQ(ProductCount(record, 1), 4);
}

// The first answer to an order id is final even when it is a refusal. Once the balance allows the
// purchase, it takes a new order id, or none, to buy the good.
TEST_F(DevServerTest, ARefusedOrderStaysRefusedOnItsRetry) {
  server.SetBalances(user.id, 0, 0);
  const std::string order = json{{"goodId", 1}, {"orderId", "short-1"}}.dump();
  const HttpReply refused = SendCommand(server, "purchase", user.token, order);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(json::parse(refused.body)["code"], 4);
  // Three coins would now pay for the good, so the second refusal can only come from the
  // remembered order.
  server.SetBalances(user.id, 0, 3);
  const HttpReply retry = SendCommand(server, "purchase", user.token, order);
  EXPECT_EQ(retry.status, 400);
  EXPECT_EQ(retry.body, refused.body);
  EXPECT_EQ(UserRecord()["coin"], 3);
}

TEST_F(DevServerTest, AnOrderIdOutsideItsRuleIsRefusedAndBuysNothing) {
  // The cases break the rule by length (0 and 65 characters), by character (a space, a letter
  // outside ASCII, a slash) and by type (a number, an array). They answer 1000, the code for
  // malformed requests, not one of the purchase codes 1 to 4.
  for (const json& orderId : {json(""), json(std::string(65, 'a')), json("a b"), json("ord\u00e9"), json("a/b"),
                              json(7), json::array({"x"})}) {
    const HttpReply reply =
        SendCommand(server, "purchase", user.token, json{{"goodId", 1}, {"orderId", orderId}}.dump());
    EXPECT_EQ(reply.status, 400) << orderId;
    EXPECT_EQ(json::parse(reply.body, nullptr, false).value("code", 0), 1000) << orderId;
  }
  // The longest id is accepted, and a malformed one was not remembered as refused.
  EXPECT_EQ(Call("purchase", {{"goodId", 1}, {"orderId", std::string(64, 'Z')}})["newCoins"], 2);
  // Of all these requests one bought something: 3 - 1 = 2 coins.
  EXPECT_EQ(UserRecord()["coin"], 2);
}

TEST_F(DevServerTest, BadRequestsGetAClearStatusAndTheServerStaysUp) {
  struct Case {
    const char* what;
    std::string command;
    std::string token;
    std::string body;
    long status;
    int code;  // 0: the body is not checked for a code
  };
  // The first five requests carry a valid token, so it is their body that is refused. The binary
  // case gives its length of 4 explicitly because the text contains a zero byte, at which a plain
  // C string would end. The number 1e20 is valid JSON but does not fit the integer field.
  const std::vector<Case> cases = {
      {"not JSON", "purchase", user.token, "{\"goodId\": ", 400, 1000},
      {"not an object", "after_play", user.token, "[1, 2]", 400, 1000},
      {"a field of the wrong type", "purchase", user.token, R"({"goodId": "one"})", 400, 1000},
      {"a number beyond 32 bits", "purchase", user.token, R"({"goodId": 1e20})", 400, 1000},
      {"binary garbage", "read_mail", user.token, std::string("\xff\xfe\x00\x01", 4), 400, 1000},
      {"unknown command", "no_such_command", user.token, "{}", 404, 1001},
      {"no token", "fetch_user_info", "", "{}", 401, 0},
      {"unknown token", "fetch_user_info", "0123456789abcdef", "{}", 401, 0},
  };
  for (const Case& c : cases) {
    const HttpReply reply = SendCommand(server, c.command, c.token, c.body);
    EXPECT_EQ(reply.status, c.status) << c.what;
    // A 401 carries the plain word "Expired" and not JSON, so it is compared as text and its case
    // has no code to check.
    if (c.status == 401) {
      EXPECT_EQ(reply.body, "Expired") << c.what;
    } else {
      EXPECT_EQ(json::parse(reply.body, nullptr, false).value("code", 0), c.code) << c.what << ": " << reply.body;
    }
    EXPECT_FALSE(reply.Header("sign")) << c.what << ": failures are not sealed";
  }
  // Commands answer POST only. The record read after it shows that the server still works and that
  // none of the bad purchases took a coin.
  EXPECT_EQ(server.Get("/game/purchase").status, 405);
  EXPECT_EQ(UserRecord()["coin"], 3);
}

TEST_F(DevServerTest, AnUploadKeepsTheBestScoreAndGrantsTheDotsItReports) {
  // Only the score, the rate and the misses vary; track and difficulty stay the same, so both
  // uploads meet in one best entry.
  auto upload = [&](int score, double rate, int miss) {
    return Play({{"trackAssetId", "track.lumen"},
                 {"difficultyClassName", "HD"},
                 {"score", score},
                 {"completeRate", rate},
                 {"miss", miss}});
  };
  const json first = upload(900000, 95.5, 0);  // 4 stars
  EXPECT_EQ(first["deltaDot"], 40);
  EXPECT_EQ(first["newDot"], 40);
  const json second = upload(800000, 111.0, 3);  // 6 stars, a lower score, misses
  // Each star is worth 10 dots: 4 stars gave 40 and 6 stars give 60. The grant is for the play
  // itself and not for the improvement, so the total is 40 + 60 = 100.
  EXPECT_EQ(second["deltaDot"], 60);
  EXPECT_EQ(second["newDot"], 100);

  const json record = UserRecord();
  EXPECT_EQ(record["dot"], 100);
  ASSERT_EQ(record["myBest"].size(), 1U);
  // The best is kept field by field, not play by play: the score and the full combo come from the
  // first upload, the rate of 111 from the second. The second upload's 3 misses do not take the
  // full combo away.
  const json& best = record["myBest"][0];
  EXPECT_EQ(best["trackAssetId"], "track.lumen");
  EXPECT_EQ(best["score"], 900000);
  EXPECT_DOUBLE_EQ(best["completeRate"].get<double>(), 111.0);
  EXPECT_EQ(best["isFullCombo"], true);
  EXPECT_EQ(best["isClear"], true);
}

TEST_F(DevServerTest, ClearedPlaysUnlockTheAutoUnlockGoodStepByStep) {
  auto clear = [&] {
    return Play({{"trackAssetId", "track.lumen"}, {"difficultyClassName", "EZ"}, {"completeRate", 70}});
  };
  json result;
  // Each clear adds a quarter, so three give 0.75 and the fourth completes the good.
  for (int i = 0; i < 3; ++i) result = clear();
  EXPECT_EQ(result["currentUnlockProduct"], 102);
  EXPECT_DOUBLE_EQ(result["unlockProgress"].get<double>(), 0.75);
  result = clear();
  EXPECT_EQ(result["unlockedProducts"], json::array({102}));
  // With good 102 unlocked no further good is in progress, which is told as -1. The good is
  // granted although good 101, which a purchase of 102 requires, is not owned.
  EXPECT_EQ(result["currentUnlockProduct"], -1);
  EXPECT_EQ(result["dropedLevels"][0]["trackAssetId"], "track.tidewalk");
  EXPECT_EQ(ProductCount(UserRecord(), 102), 1);
}

TEST_F(DevServerTest, ReadingMailGrantsItsAttachmentsOnce) {
  // The three attachments end up in different places of the record: coins in the balance, the
  // illustration among the items, the track among the unlocked levels.
  const std::string mailId =
      server.AddMail(user.id, {"Welcome", "Hello", {{"coin", 2}, {"illustration.lumen", 1}, {"track.tidewalk", 1}}});
  const json mails = Data("get_mails")["mails"];
  ASSERT_EQ(mails.size(), 1U);
  EXPECT_EQ(mails[0]["mailId"], mailId);
  EXPECT_EQ(mails[0]["read"], false);

  // The ids are sent as a list, here with one entry. The reply lists what was granted, and the
  // comparison includes its order.
  const json granted = Data("read_mail", {{"mailId", {mailId}}});
  EXPECT_EQ(granted, json::parse(R"([{"itemId":"coin","num":2},{"itemId":"illustration.lumen","num":1},
                                     {"itemId":"track.tidewalk","num":1}])"));
  // A second read is no error: it succeeds and grants an empty list.
  EXPECT_EQ(Data("read_mail", {{"mailId", {mailId}}}), json::array());

  const json record = UserRecord();
  // 3 coins and the attached 2 make 5; had the second read granted again, it would be 7.
  EXPECT_EQ(record["coin"], 5);
  EXPECT_EQ(record["getItems"].back(), json::parse(R"({"itemAssetId":"illustration.lumen","amount":1})"));
  EXPECT_EQ(record["unlockedLevels"].back(), "track.tidewalk");
  // Reading only marks the mail. It stays in the mailbox until delete_mail removes it.
  EXPECT_EQ(record["mails"][0]["read"], true);

  Data("delete_mail", {{"mailId", {mailId}}});
  EXPECT_EQ(Data("get_mails")["mails"], json::array());
}

TEST_F(DevServerTest, AnOutdatedMailSyncIdIsToldToFetchAgain) {
  const std::string syncId = UserRecord()["mailSyncId"];
  // Posts directly because the answer is in a header: mail-expires is "true" when the client's id
  // is out of date and is left out when it is current.
  auto expires = [&](const std::string& clientSyncId) {
    return server
        .Post("/game/game_start", "{}", {{"token", user.token}, {"verify", "v"}, {"mail-syncid", clientSyncId}})
        .Header("mail-expires");
  };
  EXPECT_EQ(expires(syncId), std::nullopt);
  // A new mail changes the sync id, so the id the client holds goes stale. The id that get_mails
  // returns is current again, which ends the cycle.
  server.AddMail(user.id, {"News", "", {}});
  EXPECT_EQ(expires(syncId), "true");
  EXPECT_EQ(expires(Data("get_mails")["syncId"]), std::nullopt);
}

TEST_F(DevServerTest, AGiftCodeRedeemsOnceIntoTheMailbox) {
  server.AddGiftCode("SPRING", {{"dot", 300}}, "Spring gift");
  EXPECT_EQ(Call("kl/redeem_gift_code", {{"giftCode", "SPRING"}})["code"], 0);
  // A code already redeemed (310005) is told apart from one that does not exist (310004).
  EXPECT_EQ(Call("kl/redeem_gift_code", {{"giftCode", "SPRING"}})["code"], 310005);
  EXPECT_EQ(Call("kl/redeem_gift_code", {{"giftCode", "AUTUMN"}})["code"], 310004);

  const json mails = Data("get_mails")["mails"];
  // One mail only: the refused second redemption sent nothing. The dots are an attachment, so they
  // wait in the mailbox.
  ASSERT_EQ(mails.size(), 1U);
  EXPECT_EQ(mails[0]["title"], "Spring gift");
  EXPECT_EQ(mails[0]["attachments"], json::parse(R"([{"itemId":"dot","num":300}])"));
}

TEST_F(DevServerTest, TheUserShopSellsForItsPriceAndAnswersShortBalancesWithTheUser) {
  const json shop = Data("get_user_shop", {{"refresh", false}});
  ASSERT_FALSE(shop["shop"].empty());
  EXPECT_TRUE(shop["refreshTime"].is_string());

  // The newcomer list's "layout.aurora" costs 1 coin, "illustration.fl02" 50 dots, which the user lacks.
  const json short_ = Call("buy_user_shop_item", {{"itemId", "illustration.fl02"}});
  // The user has 0 of the 50 dots. The refusal still brings the user's data, from which the client
  // can correct its balances.
  EXPECT_EQ(short_["code"], 4);
  EXPECT_EQ(short_["data"]["dot"], 0);
  const json bought = Call("buy_user_shop_item", {{"itemId", "layout.aurora"}});
  EXPECT_EQ(bought["code"], 0);
  // The price of 1 coin leaves 3 - 1 = 2.
  EXPECT_EQ(bought["data"]["coin"], 2);
  EXPECT_EQ(bought["data"]["getItems"].back(), json::parse(R"({"itemAssetId":"layout.aurora","amount":1})"));
  EXPECT_EQ(Call("buy_user_shop_item", {{"itemId", "layout.aurora"}})["code"], 3) << "owned already";
  // An item the shop does not offer answers 2, apart from 3 for one that is owned and 4 for a
  // short balance.
  EXPECT_EQ(Call("buy_user_shop_item", {{"itemId", "layout.nowhere"}})["code"], 2);
}

TEST_F(DevServerTest, AChallengePassRecordsProgressAndDropsOnce) {
  // Level 1002 passes at 0.6 and drops 10 dots.
  const json fail = Data("after_play_in_challenge", {{"levelId", 1002}, {"completeRate", 0.3}});
  EXPECT_EQ(fail["progress"], json::parse(R"([{"levelId":1002,"passed":false}])"));
  EXPECT_EQ(fail["dropPriceItems"], json::array());
  const json pass = Data("after_play_in_challenge", {{"levelId", 1002}, {"completeRate", 0.9}});
  EXPECT_EQ(pass["progress"], json::parse(R"([{"levelId":1002,"passed":true}])"));
  EXPECT_EQ(pass["dropPriceItems"], json::parse(R"([{"itemId":"dot","num":10}])"));
  EXPECT_EQ(Data("after_play_in_challenge", {{"levelId", 1002}, {"completeRate", 0.9}})["dropPriceItems"],
            json::array());
  // Two passes but one drop: 10 dots, not 20.
  EXPECT_EQ(UserRecord()["dot"], 10);
  EXPECT_NE(Call("after_play_in_challenge", {{"levelId", 4242}})["code"], 0);
}

TEST_F(DevServerTest, RenamingChecksTheNameRule) {
  // The expected name is built from the user's own tag, the part from '#' on, since the tag
  // differs from user to user.
  EXPECT_EQ(Call("change_username", {{"username", "Bob42"}})["code"], 0);
  // The name changes, its tag stays.
  EXPECT_EQ(UserRecord()["username"], "Bob42" + user.username.substr(user.username.find('#')));
  // A space breaks the rule, and so does a length of 11 characters; both answer 1. A well-formed
  // name that another user has answers 3.
  EXPECT_EQ(Call("change_username", {{"username", "no spaces"}})["code"], 1);
  EXPECT_EQ(Call("change_username", {{"username", "ElevenChars"}})["code"], 1);
  server.CreateUser("Taken");
  EXPECT_EQ(Call("change_username", {{"username", "Taken"}})["code"], 3);
}

TEST_F(DevServerTest, BroadcastsComeWithTheirSyncId) {
  DevBroadcast broadcast;
  broadcast.message = "Maintenance tonight";
  broadcast.startTime = "2026-01-01 00:00:00";
  broadcast.endTime = "2099-01-01 00:00:00";
  broadcast.interval = 600;
  server.AddBroadcast(broadcast);
  const json result = Data("get_broadcasts");
  ASSERT_EQ(result["broadcasts"].size(), 1U);
  EXPECT_EQ(result["broadcasts"][0]["message"], "Maintenance tonight");
  EXPECT_EQ(result["broadcasts"][0]["interval"], 600);
  // The sync id works as it does for mail: an id that is not the current one brings
  // broadcast-expires, and the one from get_broadcasts brings no such header.
  const HttpReply stale =
      server.Post("/game/game_start", "{}", {{"token", user.token}, {"verify", "v"}, {"broadcast-syncid", "0000"}});
  EXPECT_EQ(stale.Header("broadcast-expires"), "true");
  const HttpReply fresh = server.Post("/game/game_start", "{}",
                                      {{"token", user.token}, {"verify", "v"}, {"broadcast-syncid", result["syncId"]}});
  EXPECT_EQ(fresh.Header("broadcast-expires"), std::nullopt);
}

TEST_F(DevServerTest, ABroadcastWithoutAMessageIsRefused) {
  // An empty message and a missing one are treated alike, and the list read afterwards shows that
  // neither was added.
  for (const char* body : {R"({"message":""})", "{}"}) {
    EXPECT_EQ(server.Post("/dev/broadcasts", body, {{"Content-Type", "application/json"}}).status, 400) << body;
  }
  EXPECT_EQ(Data("get_broadcasts")["broadcasts"], json::array());
}

TEST_F(DevServerTest, TheLastRequestIsReportedAsReceived) {
  server.Post("/game/event?from=test", R"({"id":"e1","onlyCheck":false,"newStar":3})",
              {{"version", "1.0.0"}, {"verify", "abcd0123-4567"}, {"token", user.token}});
  const ReceivedRequest request = server.LastRequest();
  EXPECT_EQ(request.method, "POST");
  // The path is recorded without the query, the target with it.
  EXPECT_EQ(request.path, "/game/event");
  EXPECT_EQ(request.target, "/game/event?from=test");
  EXPECT_EQ(request.body, R"({"id":"e1","onlyCheck":false,"newStar":3})");
  EXPECT_EQ(request.Header("version"), "1.0.0");
  // Header names are found without regard to case: this one was sent in lower case.
  EXPECT_EQ(request.Header("VERIFY"), "abcd0123-4567");
  std::vector<std::string> names;
  for (const auto& header : request.headers) names.push_back(header.name);
  // A missing "version" would give the end position and fail the comparison. A missing "verify"
  // would pass it, but the lookup above has already shown that it is there.
  const auto version = std::find(names.begin(), names.end(), "version");
  const auto verify = std::find(names.begin(), names.end(), "verify");
  EXPECT_LT(version, verify) << "headers keep their order";
  // The dev helpers themselves are not recorded.
  server.SetBalances(user.id, 1, 1);
  EXPECT_EQ(server.LastRequest().path, "/game/event");
}

TEST_F(DevServerTest, TheCardIsStoredAsSentWithTheServersCreateTimeAlsoAfterAnExpectContinue) {
  // The 3000 characters of the avatar id make the body a large one.
  const json card = {{"avatarId", std::string(3000, 'a')},
                     {"avatarPos", {{"x", 0.5}, {"y", 0.25}, {"z", 0.0}}},
                     {"bioId1", "bio.one"},
                     {"bioId2", ""},
                     {"backgroundId", "illustration.lumen"},
                     {"layoutId", "layout.dawn"},
                     {"createTime", "2026-12-27 01:00:00"}};
  // A client that asks before sending a larger body gets its "100 Continue" and then the answer.
  const HttpReply reply = server.Post("/game/set_qylcard", card.dump(),
                                      {{"token", user.token}, {"verify", "3f2a9c1e-7b4d"}, {"Expect", "100-continue"}});
  ASSERT_EQ(reply.status, 200) << reply.body;
  // The sealed reply is opened with the same verify value the request carried; the two have to
  // match.
  EXPECT_EQ(json::parse(OpenSealed(reply, server.ClientConfig(), "3f2a9c1e-7b4d").text)["code"], 0);
  json stored = Call("kl_login")["qylcard"];
  // The create time is the server's: the time of the change.
  EXPECT_NE(stored["createTime"], card["createTime"]);
  // The create time is levelled out first, so that one comparison covers every other field,
  // including the nested position and the empty bio.
  stored["createTime"] = card["createTime"];
  EXPECT_EQ(stored, card);
}

}  // namespace
}  // namespace qylvane::testing
