// The demo world's rules against the running server: uploads taken once per gameplay id, writes kept
// only in the record's types and ranges, the own card, achievements by the server's rules, the events'
// star totals, transfer codes, the user shop on a fake clock, the products, and the resource switch.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/devserver/dev_server_fixture.h"

namespace qylvane::testing {
namespace {

using nlohmann::json;

// Reads a plain JSON body, as refusals have; a sealed one has to go through OpenSealed. A missing
// code counts as 0, while a body that is not a JSON object makes value() throw and so fails the
// test.
int CodeOf(const HttpReply& reply) { return json::parse(reply.body, nullptr, false).value("code", 0); }

bool Holds(const json& list, const json& value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// Compares the id alone, so the amount held plays no part.
bool HasItem(const json& record, const std::string& itemId) {
  return std::any_of(record["getItems"].begin(), record["getItems"].end(),
                     [&](const json& item) { return item["itemAssetId"] == itemId; });
}

// The play that the tests copy and then change field by field. It clears the track at 95.5 %,
// worth 4 stars, and its two misses keep it from being a full combo. It has no gameplay id; an
// upload sent by hand has to add one.
const json kClear = {{"trackAssetId", "track.lumen"},
                     {"difficultyClassName", "HD"},
                     {"score", 900000},
                     {"completeRate", 95.5},
                     {"miss", 2},
                     {"bad", 0}};

// Follows two ids: one is accepted and sent again, the other is refused twice before it is
// accepted. The balance shows what was granted, 40 dots after the first and 50 after both.
TEST_F(DevServerTest, AnUploadIsTakenOncePerGameplayIdAndOnlyForAnIdHandedOut) {
  json result = kClear;
  result["gameplayId"] = GameplayId();
  // Sent by hand and not through Call, because the retry is compared by its headers as well as its
  // text.
  const HttpReply first = SendCommand(server, "after_play", user.token, result.dump());
  ASSERT_EQ(first.status, 200) << first.body;
  const json firstReply = json::parse(OpenSealed(first, server.ClientConfig(), "3f2a9c1e-7b4d").text);
  EXPECT_EQ(firstReply["deltaDot"], 40);
  // A retry (the client timed out) answers as the first did, headers included, and grants nothing again.
  const HttpReply retry = SendCommand(server, "after_play", user.token, result.dump());
  // The opened texts are compared as JSON, so the order of keys does not matter.
  EXPECT_EQ(json::parse(OpenSealed(retry, server.ClientConfig(), "3f2a9c1e-7b4d").text), firstReply);
  EXPECT_EQ(retry.Header("new-achievements"), first.Header("new-achievements"));
  // A retry that granted again would show 80 here.
  EXPECT_EQ(UserRecord()["dot"], 40);

  const DevUser other = server.CreateUser("Ben");
  // Taken for the fixture's user. It stays unused until the other player and then a bad rate have
  // been tried with it.
  const std::string ours = GameplayId();
  const std::vector<std::pair<const char*, json>> refused = {
      {"an id never handed out", "0123456789abcdef"},
      {"no id", nullptr},
      {"an empty id", ""},
  };
  for (const auto& [what, id] : refused) {
    json body = kClear;
    // Null stands for leaving the field out, which is a different case from sending an empty text.
    if (!id.is_null()) body["gameplayId"] = id;
    const HttpReply reply = SendCommand(server, "after_play", other.token, body.dump());
    EXPECT_EQ(reply.status, 400) << what;
    EXPECT_EQ(CodeOf(reply), 1003) << what << ": " << reply.body;
  }
  // An id is the user's own: another user cannot spend it.
  json stolen = kClear;
  stolen["gameplayId"] = ours;
  EXPECT_EQ(CodeOf(SendCommand(server, "after_play", other.token, stolen.dump())), 1003);
  // A refused upload leaves its id unspent.
  json tooHigh = kClear;
  tooHigh["gameplayId"] = ours;
  tooHigh["completeRate"] = 130;
  // The code is 1000, for a bad value, and not 1003, for a bad id: the other player's attempt did
  // not spend it.
  EXPECT_EQ(CodeOf(SendCommand(server, "after_play", user.token, tooHigh.dump())), 1000);
  tooHigh["completeRate"] = 61;
  // The same id with a valid rate is taken at last. A rate of 61 earns 10 dots where 95.5 earned
  // 40.
  EXPECT_EQ(Call("after_play", tooHigh)["deltaDot"], 10);
  EXPECT_EQ(UserRecord()["dot"], 50);
}

TEST_F(DevServerTest, AChallengeUploadWithAGameplayIdAnswersItsRetryAsTheFirst) {
  // Challenge rates are fractions, 0.9 here, where after_play takes percentages such as 95.5.
  const json pass = {{"levelId", 1002}, {"completeRate", 0.9}, {"gameplayId", GameplayId()}};
  const json first = Call("after_play_in_challenge", pass);
  EXPECT_EQ(first["data"]["dropPriceItems"], json::parse(R"([{"itemId":"dot","num":10}])"));
  // The whole reply is compared, drops included, so only the balance below can tell a repeat from
  // a second grant.
  EXPECT_EQ(Call("after_play_in_challenge", pass), first) << "the drops are shown again, not granted again";
  EXPECT_EQ(UserRecord()["dot"], 10);
  // The client's own challenge upload carries an empty id, and is taken as it comes.
  EXPECT_EQ(
      Data("after_play_in_challenge", {{"levelId", 1004}, {"completeRate", 0.8}, {"gameplayId", ""}})["dropPriceItems"],
      json::parse(R"([{"itemId":"dot","num":15}])"));
  // An empty id is accepted, but one that is filled in has to have been issued.
  EXPECT_EQ(CodeOf(SendCommand(server, "after_play_in_challenge", user.token,
                               json{{"levelId", 1004}, {"gameplayId", "never-issued"}}.dump())),
            1003);
}

// Stores some state first, sends one bad write after another, and compares the whole record at the
// end. A write that is refused but partly stored would show up there.
TEST_F(DevServerTest, EveryRefusedWriteAnswers1000AndChangesNothingStored) {
  Play(kClear);
  // Brings the event close to the 32-bit limit of 2147483647. With the 4 stars of the play the
  // total is 2147483604, so sending the same number again in the cases below would pass the limit.
  Data("event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", false}, {"newStar", 2147483600}});
  const json before = UserRecord();
  const std::string gameplayId = GameplayId();
  // Builds an upload that is valid but for one field. All of them share one gameplay id, which
  // works because a refused upload does not spend it; the answer therefore speaks of the value and
  // not of the id.
  const auto play = [&](const char* key, const json& value) {
    json body = kClear;
    body["gameplayId"] = gameplayId;
    body[key] = value;
    return body;
  };
  struct Case {
    const char* what;
    const char* command;
    json body;
  };
  // Some bodies pair a bad field with a good one, such as the array as a bio beside a valid
  // layout. They are refused whole, so the good field must not be stored either.
  const std::vector<Case> cases = {
      {"a number as the avatar", "set_qylcard", {{"avatarId", 7}}},
      {"a text as the position", "set_qylcard", {{"avatarPos", "up"}}},
      {"a text inside the position", "set_qylcard", {{"avatarPos", {{"x", "left"}, {"y", 0}, {"z", 1}}}}},
      {"a position without z", "set_qylcard", {{"avatarPos", {{"x", 0.5}, {"y", 0.5}}}}},
      {"an array as a bio", "set_qylcard", {{"bioId1", json::array()}, {"layoutId", "layout.tide"}}},
      {"a layout too long", "set_qylcard", {{"layoutId", std::string(5000, 'l')}}},
      {"a number as the create time", "set_qylcard", {{"layoutId", "layout.tide"}, {"createTime", 5}}},
      {"a rate above 120", "after_play", play("completeRate", 120.5)},
      {"a negative rate", "after_play", play("completeRate", -1)},
      {"a text as the rate", "after_play", play("completeRate", "99")},
      {"a scale above 1", "after_play", play("completeRateScale", 1.5)},
      {"a negative score", "after_play", play("score", -5)},
      {"a negative miss count", "after_play", play("miss", -1)},
      {"a challenge rate below 0", "after_play_in_challenge", {{"levelId", 1002}, {"completeRate", -0.5}}},
      {"a negative newStar", "event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", false}, {"newStar", -3}}},
      {"a star total past 32 bits", "event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", false}, {"newStar", 2147483600}}},
      {"a text as the read mark", "update_own_qylcard_read", {{"readed", "all"}}},
      {"a text as the serial", "fetch_own_qylcard", {{"serialAfter", "x"}}},
      {"a number as the transfer code", "inherit_data", {{"transCode", 123456}}},
      {"a number as the shop item", "buy_user_shop_item", {{"itemId", 4}}},
  };
  for (const Case& c : cases) {
    // Sent by hand, since the test needs the HTTP status beside the code in the body.
    const HttpReply reply = SendCommand(server, c.command, user.token, c.body.dump());
    EXPECT_EQ(reply.status, 400) << c.what;
    EXPECT_EQ(CodeOf(reply), 1000) << c.what << ": " << reply.body;
  }
  // Rates that JSON numbers can carry but no play can: infinite.
  json infinite = play("completeRate", 0);
  // The JSON library writes an infinite number as null, so the number is put into the finished
  // text instead.
  std::string text = infinite.dump();
  // The part replaced, from the opening quote to the 0, is 16 characters long. 1e400 is valid JSON
  // but beyond the range of a double.
  text.replace(text.find("\"completeRate\":0"), 16, "\"completeRate\":1e400");
  EXPECT_EQ(CodeOf(SendCommand(server, "after_play", user.token, text)), 1000);
  EXPECT_EQ(UserRecord(), before);
  // The event's total is asked for separately. It is the number submitted at the start plus the 4
  // stars of the play, with nothing added by the refused submissions.
  EXPECT_EQ(Data("event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", true}})["allStar"], 2147483600 + 4);
}

// Values of the right type but out of range are moved to the nearest limit, whereas the wrong
// types in the test above are refused.
TEST_F(DevServerTest, TheOwnCardKeepsTheRecordsFieldsInTheirRanges) {
  // Kept for the comparison with a field that the update below leaves out.
  const json fresh = UserRecord()["qylcard"];
  EXPECT_EQ(fresh["layoutId"], "layout.dusk") << "a new player's card has a layout";
  EXPECT_FALSE(fresh.value("createTime", "").empty()) << "and a create time";
  EXPECT_TRUE(HasItem(UserRecord(), "layout.dusk")) << "whose layout the player owns";

  // A fixed clock makes the create time that the server fills in predictable.
  server.SetClock("2030-04-05 06:07:08");
  // The position goes past its limits on all three axes: x 5 becomes 1, y -2 becomes 0 and z 9
  // becomes 3. The empty create time is replaced by the clock's, and the two unknown fields are
  // dropped without an error.
  Data("set_qylcard", {{"avatarId", "illustration.fl05"},
                       {"avatarPos", {{"x", 5}, {"y", -2}, {"z", 9}}},
                       {"bioId1", "bio.bright.1"},
                       {"layoutId", "layout.tide"},
                       {"createTime", ""},
                       {"isAdmin", true},
                       {"extra", {{"nested", 1}}}});
  const json card = UserRecord()["qylcard"];
  EXPECT_EQ(card["avatarPos"], json::parse(R"({"x":1.0,"y":0.0,"z":3.0})"));
  EXPECT_EQ(card["avatarId"], "illustration.fl05");
  EXPECT_EQ(card["bioId2"], fresh["bioId2"]) << "a field not sent is kept";
  EXPECT_EQ(card["createTime"], "2030-04-05 06:07:08");
  EXPECT_FALSE(card.contains("isAdmin"));
  EXPECT_FALSE(card.contains("extra"));
  // The same card again is no change: its create time stays.
  server.AdvanceClock(60);
  // The clock has moved on by a minute, so a create time written again would differ.
  Data("set_qylcard", {{"layoutId", "layout.tide"}});
  EXPECT_EQ(UserRecord()["qylcard"]["createTime"], "2030-04-05 06:07:08");
}

// Uploads a failed play, two clears and a full combo, in that order, because what is announced
// depends on what the player already has.
TEST_F(DevServerTest, AchievementsAreGrantedOnceByTheServersRulesAndAnnouncedInHeaders) {
  auto upload = [&](const json& result) {
    // Each upload gets a new gameplay id. With a repeated one, the second clear would be a retry
    // and answer with the first one's headers.
    json body = result;
    body["gameplayId"] = GameplayId();
    const HttpReply reply = SendCommand(server, "after_play", user.token, body.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply;
  };
  json fail = kClear;
  fail["completeRate"] = 30;
  const HttpReply nothing = upload(fail);
  // With nothing granted the headers are missing altogether, not sent with empty lists.
  EXPECT_EQ(nothing.Header("new-achievements"), std::nullopt);
  EXPECT_EQ(nothing.Header("achievement-extra-awards"), std::nullopt);

  const HttpReply clear = upload(kClear);
  // Asserted, because the next line dereferences the header.
  ASSERT_TRUE(clear.Header("new-achievements"));
  EXPECT_EQ(json::parse(*clear.Header("new-achievements")),
            json::parse(R"({"achievements":[{"achievementId":"firstClear","show":true}]})"));
  EXPECT_EQ(json::parse(*clear.Header("achievement-extra-awards")),
            json::parse(R"({"awards":["bio.bright.1","bio.lights.2"]})"));
  EXPECT_EQ(upload(kClear).Header("new-achievements"), std::nullopt) << "a second clear is no first clear";

  json fullCombo = kClear;
  // The play already has no bad hits, so clearing the misses is enough. Only the new achievement
  // is announced, although this upload is a clear as well.
  fullCombo["miss"] = 0;
  // A missing header turns into an empty object, which fails the comparison without an exception.
  EXPECT_EQ(json::parse(upload(fullCombo).Header("new-achievements").value_or("{}")),
            json::parse(R"({"achievements":[{"achievementId":"firstFullCombo","show":true}]})"));
  const json record = UserRecord();
  // Asserted before the entries are read by index.
  ASSERT_EQ(record["getOwnAchievements"].size(), 2U);
  EXPECT_EQ(record["getOwnAchievements"][0]["achievementId"], "firstClear");
  EXPECT_FALSE(record["getOwnAchievements"][0]["getTime"].get<std::string>().empty());
  // Two awards came with each achievement, and all four must be among the player's items.
  for (const char* award : {"bio.bright.1", "bio.lights.2", "bio.steady.1", "bio.sparks.2"}) {
    EXPECT_TRUE(HasItem(record, award)) << award;
  }
}

// An event's total is the stars of the player's best rates plus those submitted to that event. The
// numbers go from 0 to 8 by two plays, then to 18 and 30 by submissions.
TEST_F(DevServerTest, EventsAnswerTheirRequiredTotalAndThePlayersStars) {
  const json empty = Data("event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", true}, {"newStar", 0}});
  EXPECT_EQ(empty, json::parse(R"({"allStar":0,"maxStar":30})"));
  EXPECT_EQ(Data("event", {{"id", "FSyHBZKPzY"}, {"onlyCheck", true}})["maxStar"], 60);
  // An unknown event is reported by the code in the answer.
  EXPECT_EQ(Call("event", {{"id", "ev1"}, {"onlyCheck", true}})["code"], 1) << "no such event";

  // The stars of the best rates count: 95.5 % is 4 stars, on two difficulties 8.
  Play(kClear);
  // The same track on another difficulty counts separately: 4 stars and 4 stars.
  json easy = kClear;
  easy["difficultyClassName"] = "EZ";
  Play(easy);
  EXPECT_EQ(Data("event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", true}})["allStar"], 8);
  // Submitted stars add up; a check only reads; short of the total the track stays locked.
  EXPECT_EQ(Data("event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", false}, {"newStar", 10}})["allStar"], 18);
  // The 50 stars must be ignored. Had they been added, the total would be 68, past the 30
  // required, and the track would be unlocked.
  EXPECT_EQ(Data("event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", true}, {"newStar", 50}})["allStar"], 18);
  EXPECT_FALSE(Holds(UserRecord()["unlockedLevels"], "track.kelvaro.star"));
  // Settled at the required total: the event's track is the player's.
  EXPECT_EQ(Data("event", {{"id", "lWiMHvVGeF"}, {"onlyCheck", false}, {"newStar", 12}})["allStar"], 30);
  EXPECT_TRUE(Holds(UserRecord()["unlockedLevels"], "track.kelvaro.star"));
  // The second event sees the 8 stars of the plays but none of the 22 submitted to the first.
  EXPECT_EQ(Data("event", {{"id", "FSyHBZKPzY"}, {"onlyCheck", true}})["allStar"], 8) << "each event its own";
}

// Moves 700 dots, 9 coins, the name and a mail to the fixture's user, who starts with 3 coins. The
// refusals come first, so that the balance can show they moved nothing.
TEST_F(DevServerTest, ATransferCodeMovesAnotherPlayersDataOnce) {
  const DevUser old = server.CreateUser("Old", 700, 9);
  server.AddMail(old.id, {"Saved", "", {}});
  const std::string code = server.AddTransferCode(old.id);
  EXPECT_EQ(code.size(), 6U);
  EXPECT_EQ(code.find_first_not_of("23456789ABCDEFGHJKLMNPQRSTUVWXYZ"), std::string::npos) << code;

  // Refused: an unknown code, and the player's own.
  EXPECT_EQ(Call("inherit_data", {{"transCode", "ZZZZZZ"}})["code"], 1);
  // The refused code is not spent. It still exists at the end of the test, where asking for it
  // again has to conflict.
  EXPECT_EQ(Call("inherit_data", {{"transCode", server.AddTransferCode(user.id, "KEPT23")}})["code"], 2);
  EXPECT_EQ(UserRecord()["coin"], 3);

  EXPECT_EQ(Call("inherit_data", {{"transCode", code}})["code"], 0);
  const json record = UserRecord();
  EXPECT_EQ(record["_id"], user.id) << "the login stays the player's";
  EXPECT_EQ(record["coin"], 9);
  EXPECT_EQ(record["dot"], 700);
  EXPECT_EQ(record["username"], old.username);
  ASSERT_EQ(record["mails"].size(), 1U);
  EXPECT_EQ(record["mails"][0]["title"], "Saved");
  // The code is spent, and the old account starts again as a new player.
  EXPECT_EQ(Call("inherit_data", {{"transCode", code}})["code"], 1);
  // The old account's token still works; only its data has been reset.
  const HttpReply oldRecord = SendCommand(server, "fetch_user_info", old.token);
  const json oldData = json::parse(OpenSealed(oldRecord, server.ClientConfig(), "3f2a9c1e-7b4d").text)["data"];
  EXPECT_EQ(oldData["coin"], 0);
  EXPECT_EQ(oldData["mails"], json::array());

  // The dev helper refuses codes outside the alphabet and codes that exist.
  for (const char* bad : {"ABC", "ABCDE1", "abcdef"}) {
    // One is too short, one contains a 1, and one is in small letters.
    EXPECT_EQ(server.Post("/dev/transfer_codes", json{{"_id", old.id}, {"code", bad}}.dump()).status, 400) << bad;
  }
  // A code is unique among all players: this one belongs to the fixture's user but is asked for on
  // behalf of the old one.
  EXPECT_EQ(server.Post("/dev/transfer_codes", json{{"_id", old.id}, {"code", "KEPT23"}}.dump()).status, 409);
}

// Checks the order of both lists. Its assertions leave only this function, so a calling test runs
// on after a failure.
void ExpectShopLayout(const json& shop) {
  // The client lays the last two entries out apart: layouts or illustrations there, none before.
  const json& list = shop["shop"];
  ASSERT_GE(list.size(), 2U);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string id = list[i]["id"];
    // The 2 is added on the left because the size is unsigned and subtracting could wrap around.
    // In a list of eight, indexes 0 to 5 are checked here, and 6 and 7 in the other branch.
    if (i + 2 < list.size()) {
      EXPECT_EQ(id.rfind("layout.", 0), std::string::npos) << id << " at " << i;
      if (id.rfind("bio.", 0) == 0) {
        EXPECT_NE(id.find(';'), std::string::npos) << id;
      }
    } else {
      EXPECT_TRUE(id.rfind("layout.", 0) == 0 || id.rfind("illustration.", 0) == 0) << id << " at " << i;
    }
  }
  // Newcomer slots: two illustrations, two layouts, two bio pairs "a;b".
  const json& newcomer = shop["newcomerShop"];
  ASSERT_EQ(newcomer.size(), 6U);
  const char* kinds[] = {"illustration.", "illustration.", "layout.", "layout.", "bio.", "bio."};
  // A search from position 0 that returns 0 means that the id begins with that kind.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(newcomer[i]["id"].get<std::string>().rfind(kinds[i], 0), 0U) << i;
  EXPECT_NE(newcomer[4]["id"].get<std::string>().find(";bio."), std::string::npos);
}

// Walks one new player through a shop period, its single manual refresh, the next period and a
// purchase, on a clock that only the test moves.
TEST_F(DevServerTest, TheUserShopRotatesOnItsRefreshTimeAndRefreshesOnceAPeriod) {
  // Set before the player is created and the shop first opened, so that the refresh time falls
  // exactly one day later.
  server.SetClock("2030-01-01 10:00:00");
  const DevUser newcomer = server.CreateUser({"Nell", 1000, 10, 2, {}});
  // Returns the whole envelope, since a refused refresh has to be judged by its code as well as
  // its data.
  auto shop = [&](bool refresh) {
    const HttpReply reply = SendCommand(server, "get_user_shop", newcomer.token, json{{"refresh", refresh}}.dump());
    return json::parse(OpenSealed(reply, server.ClientConfig(), "3f2a9c1e-7b4d").text);
  };
  const json first = shop(false)["data"];
  EXPECT_EQ(first["refreshTime"], "2030-01-02 10:00:00");
  EXPECT_EQ(first["refreshed"], false);
  EXPECT_EQ(first["enableNewcomerFeature"], true);
  ExpectShopLayout(first);
  EXPECT_EQ(shop(false)["data"]["shop"], first["shop"]) << "the list holds until its refresh time";

  const json refreshed = shop(true);
  EXPECT_EQ(refreshed["code"], 0);
  EXPECT_EQ(refreshed["data"]["refreshed"], true);
  // A manual refresh does not extend the period; the time stays the one set when the shop was
  // first opened.
  EXPECT_EQ(refreshed["data"]["refreshTime"], first["refreshTime"]);
  ExpectShopLayout(refreshed["data"]);
  const json again = shop(true);
  // The refusal still carries the shop, with the list that the accepted refresh left.
  EXPECT_NE(again["code"], 0) << "one manual refresh a period";
  EXPECT_EQ(again["data"]["shop"], refreshed["data"]["shop"]);

  // Past the refresh time (a day and a half on): a new period, its list, and the refresh again.
  server.AdvanceClock(36 * 3600);
  const json next = shop(false)["data"];
  // The clock now reads 22:00 on 2 January. The next refresh is at 10:00 on the 3rd and not a day
  // from now, so the periods keep their hour however late the player looks.
  EXPECT_EQ(next["refreshTime"], "2030-01-03 10:00:00");
  EXPECT_EQ(next["refreshed"], false);
  ExpectShopLayout(next);

  // A bio pair grants both titles; the bought entry stays listed and cannot be bought twice.
  const HttpReply bio =
      SendCommand(server, "buy_user_shop_item", newcomer.token, json{{"itemId", "bio.bright;bio.lights"}}.dump());
  const json bought = json::parse(OpenSealed(bio, server.ClientConfig(), "3f2a9c1e-7b4d").text);
  ASSERT_EQ(bought["code"], 0) << bought.dump();
  EXPECT_TRUE(HasItem(bought["data"], "bio.bright.1"));
  EXPECT_TRUE(HasItem(bought["data"], "bio.lights.2"));
  // The pair is only the name of the offer and must not turn up as an item itself.
  EXPECT_FALSE(HasItem(bought["data"], "bio.bright;bio.lights"));
  // Still six slots: a purchase does not shorten the newcomer list.
  EXPECT_EQ(shop(false)["data"]["newcomerShop"].size(), 6U);
}

TEST_F(DevServerTest, TheProductsOfferTheModsTheSongsAndIllustrations) {
  const json record = UserRecord();
  // An entry in the list is not enough, since its purchase count has to be above zero.
  auto owned = [](const json& r, int goodId) {
    return std::any_of(r["getOwnProducts"].begin(), r["getOwnProducts"].end(),
                       [&](const json& p) { return p["goodId"] == goodId && p["purchaseCount"] > 0; });
  };
  EXPECT_TRUE(owned(record, 10019)) << "a new player sees the mods";
  bool listed = false;
  for (const auto& group : record["getProducts"]) {
    for (const auto& good : group["goods"]) {
      // Keeps a match found in an earlier group while the loop goes on to check every good for the
      // hidden field.
      listed = listed || good["id"] == 10019;
      EXPECT_FALSE(good.contains("grants")) << "the server's own field stays with the server";
    }
  }
  EXPECT_TRUE(listed);
  // Gives the player enough for both purchases below. The first costs 300 of the 1000 dots and
  // leaves 700.
  server.SetBalances(user.id, 1000, 3);
  EXPECT_EQ(Call("purchase", {{"goodId", 2}})["newDots"], 700) << "a mod is bought with dots";
  // An illustration good's content is the illustration it unlocks, not a track.
  const json art = Call("purchase", {{"goodId", 401}});
  EXPECT_EQ(art["newItems"], json::parse(R"([{"itemAssetId":"illustration.fl05","amount":1}])"));
  // No track comes with it, so the list of new levels is present but empty.
  EXPECT_EQ(art["newLevels"], json::array());
  EXPECT_TRUE(HasItem(UserRecord(), "illustration.fl05"));
  // A content wrongly taken for a level would have been stored with the "track." prefix.
  EXPECT_FALSE(Holds(UserRecord()["unlockedLevels"], "track.illustration.fl05"));
}

// Reads the header before, during and after the switch, and on more than one command. When the
// switch is off the header is absent, not "false".
TEST_F(DevServerTest, TheResourceSwitchTellsEveryGameReplyThatResourcesExpired) {
  EXPECT_EQ(SendCommand(server, "fetch_user_info", user.token).Header("game-resource-expired"), std::nullopt);
  server.SetResourceExpired(true);
  EXPECT_EQ(SendCommand(server, "fetch_user_info", user.token).Header("game-resource-expired"), "true");
  EXPECT_EQ(SendCommand(server, "purchase", user.token, R"({"goodId":999})").Header("game-resource-expired"), "true");
  server.SetResourceExpired(false);
  EXPECT_EQ(SendCommand(server, "game_start", user.token).Header("game-resource-expired"), std::nullopt);
}

}  // namespace
}  // namespace qylvane::testing
