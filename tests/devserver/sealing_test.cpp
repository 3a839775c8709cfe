// The sealed reply: decrypts with the key and IV of the client settings the server wrote, echoes the
// check string, names the user, and signs MD5hex(text + user-id + verify) with the key whose public half
// those settings carry.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "tests/devserver/dev_server_fixture.h"

namespace qylvane::testing {
namespace {

using nlohmann::json;

TEST_F(DevServerTest, ASealedReplyOpensWithTheClientSettings) {
  EXPECT_EQ(server.ClientConfig().serverUrl, server.Url());
  EXPECT_EQ(server.ClientConfig().responseKey, "Gq7#Lm2!Tz9$Wp4&Rk8*Yb3^Hd6%Nc1(");
  EXPECT_EQ(server.ClientConfig().responseIv, "m4#Tq9!Zk2@Wv7&P");

  const HttpReply reply = SendCommand(server, "fetch_user_info", user.token, "{}", "0a1b2c3d-4e5f");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.Header("verify"), "0a1b2c3d-4e5f");
  EXPECT_EQ(reply.Header("user-id"), user.id);
  const OpenedReply opened = OpenSealed(reply, server.ClientConfig(), "0a1b2c3d-4e5f");
  EXPECT_EQ(opened.signedText, opened.digest);
  const json envelope = json::parse(opened.text);
  EXPECT_EQ(envelope["code"], 0);
  EXPECT_EQ(envelope["data"]["_id"], user.id);
  // The tag follows the account the server made for the client on its first start.
  EXPECT_EQ(envelope["data"]["username"], "Ann#1002");

  // The signature binds the check string: another one gives another digest.
  EXPECT_NE(opened.signedText, OpenSealed(reply, server.ClientConfig(), "ffffffff-ffff").digest);
}

TEST(DevServerSealing, KeyAndIvFromTheOptionsReachTheClientSettings) {
  DevServer::Options options;
  options.extraArgs = {"--response-key", "0123456789abcdef0123456789ABCDEF", "--response-iv", "fedcba9876543210"};
  DevServer server(options);
  EXPECT_EQ(server.ClientConfig().responseKey, "0123456789abcdef0123456789ABCDEF");
  EXPECT_EQ(server.ClientConfig().responseIv, "fedcba9876543210");
  const DevUser user = server.CreateUser();
  const HttpReply reply = SendCommand(server, "game_start", user.token);
  const OpenedReply opened = OpenSealed(reply, server.ClientConfig(), "3f2a9c1e-7b4d");
  EXPECT_EQ(opened.signedText, opened.digest);
  EXPECT_EQ(json::parse(opened.text)["code"], 0);
}

TEST(DevServerSealing, TheKeyPairSurvivesARestartAndTheServerStopsCleanly) {
  DevServer server;
  const std::string publicKey = server.ClientConfig().serverPublicKey;
  server.Restart();
  EXPECT_EQ(server.ClientConfig().serverPublicKey, publicKey);
  EXPECT_EQ(server.Stop(), 0);
}

TEST(DevServerSealing, TheClientSettingsCarryTheTokenOfOneKeptPlayerAndOnlyTheirOwnerReadsThem) {
  DevServer server;
  const std::string token = server.ClientConfig().token;
  ASSERT_FALSE(token.empty());
  const HttpReply login = SendCommand(server, "kl_login", token, "{}", "5e6f7a8b");
  EXPECT_EQ(login.status, 200) << login.body;
  server.Restart();
  EXPECT_EQ(server.ClientConfig().token, token);
  const auto mode = std::filesystem::status(server.ClientConfigPath()).permissions();
  EXPECT_EQ(mode & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(DevServerTest, LoginAnswersTheBareUserRecordWithEveryListPresent) {
  const json record = Call("kl_login");
  EXPECT_FALSE(record.contains("code"));
  EXPECT_EQ(record["_id"], user.id);
  EXPECT_EQ(record["coin"], 3);
  for (const char* list :
       {"getProducts", "getOwnProducts", "getItems", "getOwnAchievements", "myBest", "unlockedLevels", "appearLevels",
        "staticQylcards", "mails", "features", "challenge", "challengeProgress"}) {
    EXPECT_TRUE(record[list].is_array()) << list;
  }
  EXPECT_TRUE(record["ownQylcards"]["qylcards"].is_array());
  EXPECT_TRUE(record["qylcard"].is_object());
  // A new player starts with the first disc's songs, "track.lumen" the first of them.
  ASSERT_FALSE(record["unlockedLevels"].empty());
  EXPECT_EQ(record["unlockedLevels"][0], "track.lumen");
}

}  // namespace
}  // namespace qylvane::testing
