/*
 * Checks how a User is read from and written to the game server's JSON. One sample record with
 * every field set is read and compared field by field, then written, its top-level keys compared
 * in order, and read and written once more. The last test covers the other end: an empty record
 * takes its defaults, and values of the wrong kind are refused. The sample is shared by the first
 * two tests, so a new field needs a value there, a check in the first and a key in the second.
 */
#include "online/session/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/json_document.h"
#include "engine/text/json_reader.h"
#include "engine/text/json_writer.h"

namespace qylvane {
namespace {

// A user record as the game server sends it, every field set.
constexpr const char* kUserText = R"({
  "_id": "6650f0a1", "userId": "100023", "username": "Ayla#2041", "dot": 120, "coin": 35,
  "qylcard": {"avatarId": "illustration.aurora", "avatarPos": {"x": 1.5, "y": -2, "z": 0},
              "bioId1": "bio.first", "bioId2": "bio.second", "backgroundId": "illustration.dusk",
              "layoutId": "layout.3", "createTime": "2026-12-01 10:00:00"},
  "getProducts": [{"eventId": 4, "goods": [{"id": 12, "costs": [{"type": "dot", "amount": 100}],
                   "onSalePercent": 0.8, "content": "aurora;dusk", "getLimit": 1, "preTask": "5|7&8"}]}],
  "getOwnProducts": [{"goodId": 12, "purchaseCount": 1}],
  "getItems": [{"itemAssetId": "bio.first", "amount": 2}],
  "getOwnAchievements": [{"achievementId": "achievement.first_clear", "getTime": "2026-12-02 08:00:00"}],
  "myBest": [{"trackAssetId": "track.aurora", "difficultyClassName": "HD", "score": 998000, "completeRate": 110.5,
              "isFullCombo": true, "isClear": true}],
  "unlockedLevels": ["track.aurora"], "appearLevels": ["track.aurora", "track.dusk"],
  "ownQylcards": {"qylcards": [{"cardSerial": 3, "userId": "100077", "userName": "Bo", "exchangeTime": "t",
                                "qylcard": {"layoutId": "layout.1"}}],
                  "staticQylcards": [{"cardId": "qylcard.s1", "exchangeTime": "2026-12-01T00:30:00Z"}], "readed": 1},
  "staticQylcards": ["qylcard.s1"],
  "mails": [{"mailId": "m1", "title": "Hi", "content": "Gift", "receivedTime": "r", "expiredTime": "e",
             "read": false, "deleted": false, "attachments": [{"itemId": "coin", "num": 30}]}],
  "mailSyncId": "ms4", "features": ["shop", "exchange"],
  "unlockInfo": {"current": 12, "progress": 0.25},
  "challenge": [{"id": 1008, "chartId": "c1", "name": "n", "describe": "d", "conditionDesc": "cd", "type": 1,
                 "series": 2, "passRate": 0.9, "passCondition": "rate,90", "drop": "dot,50"}],
  "challengeProgress": [{"levelId": 1008, "passed": true}],
  "userBatch": 2
})";

TEST(UserRecord, EveryFieldOfTheServersRecordIsRead) {
  auto read = engine::ReadJson<User>(kUserText);
  // Stops the test here on failure, since the result is dereferenced on the next line; the
  // reader's error text is added to the message.
  ASSERT_TRUE(read.ok()) << read.error();
  const User& u = *read;
  EXPECT_EQ(u._id, "6650f0a1");
  EXPECT_EQ(u.userId, "100023");
  EXPECT_EQ(u.username, "Ayla#2041");
  EXPECT_EQ(u.dot, 120);
  EXPECT_EQ(u.coin, 35);
  EXPECT_EQ(u.qylcard.avatarId, "illustration.aurora");
  EXPECT_FLOAT_EQ(u.qylcard.avatarPos.x, 1.5f);
  EXPECT_EQ(u.qylcard.layoutId, "layout.3");
  // The list sizes are asserted, not just expected, because the lines that follow index into the
  // lists and would read past the end of an empty one.
  ASSERT_EQ(u.getProducts.size(), 1u);
  EXPECT_EQ(u.getProducts[0].eventId, 4);
  ASSERT_EQ(u.getProducts[0].goods.size(), 1u);
  const QylvaneProductInfo& good = u.getProducts[0].goods[0];
  EXPECT_EQ(good.id, 12);
  // Whole lists are compared wherever the element type has equality, which also catches an extra
  // or missing element.
  EXPECT_EQ(good.costs, (std::vector<PurchaseCosts>{{"dot", 100}}));
  // 0.8 has no exact binary form, so the comparison allows a small rounding difference.
  EXPECT_FLOAT_EQ(good.onSalePercent, 0.8f);
  EXPECT_EQ(good.content, "aurora;dusk");
  EXPECT_EQ(good.getLimit, 1);
  // Packed texts such as "5|7&8" and "aurora;dusk" come through unsplit; the reader does not take
  // them apart.
  EXPECT_EQ(good.preTask, "5|7&8");
  EXPECT_EQ(u.getOwnProducts, (std::vector<OwnedProductInfo>{{12, 1}}));
  EXPECT_EQ(u.getItems, (std::vector<OwnedItemInfo>{{"bio.first", 2}}));
  ASSERT_EQ(u.getOwnAchievements.size(), 1u);
  EXPECT_EQ(u.getOwnAchievements[0].achievementId, "achievement.first_clear");
  EXPECT_EQ(u.getOwnAchievements[0].getTime, "2026-12-02 08:00:00");
  // The whole struct can be compared exactly because 110.5 has an exact float form, as does 0.25
  // in the unlock info below.
  EXPECT_EQ(u.myBest, (std::vector<BestScore>{{"track.aurora", "HD", 998000, 110.5f, true, true}}));
  EXPECT_EQ(u.unlockedLevels, (std::vector<std::string>{"track.aurora"}));
  EXPECT_EQ(u.appearLevels, (std::vector<std::string>{"track.aurora", "track.dusk"}));
  ASSERT_EQ(u.ownQylcards.qylcards.size(), 1u);
  EXPECT_EQ(u.ownQylcards.qylcards[0].cardSerial, 3);
  EXPECT_EQ(u.ownQylcards.qylcards[0].userName, "Bo");
  // This inner card carries only a layout id in the sample, so a nested record may leave out its
  // other keys without failing the read.
  EXPECT_EQ(u.ownQylcards.qylcards[0].qylcard.layoutId, "layout.1");
  ASSERT_EQ(u.ownQylcards.staticQylcards.size(), 1u);
  EXPECT_EQ(u.ownQylcards.staticQylcards[0].cardId, "qylcard.s1");
  // The time stays the text that was sent. The sample mixes two time formats, and neither is
  // parsed or rewritten.
  EXPECT_EQ(u.ownQylcards.staticQylcards[0].exchangeTime, "2026-12-01T00:30:00Z");
  EXPECT_EQ(u.ownQylcards.readed, 1);
  EXPECT_EQ(u.staticQylcards, (std::vector<std::string>{"qylcard.s1"}));
  ASSERT_EQ(u.mails.size(), 1u);
  EXPECT_EQ(u.mails[0].attachments, (std::vector<AttachmentInfo>{{"coin", 30}}));
  EXPECT_EQ(u.mailSyncId, "ms4");
  EXPECT_EQ(u.features, (std::vector<std::string>{"shop", "exchange"}));
  EXPECT_EQ(u.unlockInfo, (AutoUnlockinfo{12, 0.25f}));
  ASSERT_EQ(u.challenge.size(), 1u);
  EXPECT_EQ(u.challenge[0].id, 1008);
  EXPECT_EQ(u.challenge[0].drop, "dot,50");
  EXPECT_EQ(u.challengeProgress, (std::vector<ChallengeProgressItem>{{1008, true}}));
  EXPECT_EQ(u.userBatch, 2);
}

TEST(UserRecord, IsWrittenWithTheServersKeysInFieldOrderAndReadsBackTheSame) {
  auto read = engine::ReadJson<User>(kUserText);
  ASSERT_TRUE(read.ok());
  const std::string written = engine::WriteJson(*read);
  auto document = engine::ParseJsonDocument(written);
  ASSERT_TRUE(document.ok());
  std::vector<std::string> keys;
  // Collects the top-level keys in the order the document gives them. The comparison relies on the
  // document keeping the written order: were the keys sorted, "appearLevels" would come before
  // "userId".
  for (auto it = document->begin(); it != document->end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"_id",
                                            "userId",
                                            "username",
                                            "dot",
                                            "coin",
                                            "qylcard",
                                            "getProducts",
                                            "getOwnProducts",
                                            "getItems",
                                            "getOwnAchievements",
                                            "myBest",
                                            "unlockedLevels",
                                            "appearLevels",
                                            "ownQylcards",
                                            "staticQylcards",
                                            "mails",
                                            "mailSyncId",
                                            "features",
                                            "unlockInfo",
                                            "challenge",
                                            "challengeProgress",
                                            "userBatch"}));
  auto again = engine::ReadJson<User>(written);
  ASSERT_TRUE(again.ok());
  // Comparing the two texts covers the nested fields as well. A value lost in the very first read
  // would be missing from both texts and go unnoticed here, so this does not replace the
  // field-by-field test.
  EXPECT_EQ(engine::WriteJson(*again), written);
}

TEST(UserRecord, AnEmptyRecordHasEveryListPresentAndNoAutoUnlock) {
  // No key is required: missing ones are not an error and leave the field at its default.
  auto read = engine::ReadJson<User>("{}");
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->getProducts.empty());
  EXPECT_TRUE(read->ownQylcards.qylcards.empty());
  // The default is -1 and not 0, so a record without unlock info can be told from one whose
  // current value is 0.
  EXPECT_EQ(read->unlockInfo.current, -1);
  // A fraction in a whole-number field fails the read; it is not cut down to 1.
  EXPECT_FALSE(engine::ReadJson<User>(R"({"dot": 1.5})").ok());
  // A single text is not accepted as a list of one.
  EXPECT_FALSE(engine::ReadJson<User>(R"({"unlockedLevels": "track.a"})").ok());
}

}  // namespace
}  // namespace qylvane
