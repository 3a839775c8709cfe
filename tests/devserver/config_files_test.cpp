// The remote configuration's files as the local server serves them: defaults, the data folder's files,
// the dev helper's replacements, and names that would reach outside the configs folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/support/dev_server.h"

namespace qylvane::testing {
namespace {

// Checks where the server takes a configuration file from: a built-in default gives way to a file
// in the data folder's configs directory, and that to a replacement set through the dev helper.
// The steps build on one another in one server, so their order matters. Files are written while it
// runs and are served without a restart.
TEST(DevServerConfigFiles, DefaultsFilesAndReplacementsAreServedInThatOrderOfPrecedence) {
  DevServer server;
  const HttpReply backup = server.Get("/configs/game_config.json");
  EXPECT_EQ(backup.status, 200);
  const nlohmann::json config = nlohmann::json::parse(backup.body);
  EXPECT_EQ(config["configs"][0]["version"], "0.1.0");
  EXPECT_EQ(config["configs"][0]["resourceUrl"], server.Url() + "/resources/0.1.0");
  // Both discovery addresses answer the same default as the backup file. A server_config.json in
  // the folder takes its place below.
  EXPECT_EQ(server.Get("/game/server_api/v1/dis").body, backup.body);
  EXPECT_EQ(server.Get("/game_test/server_api/v1/dis").body, backup.body);
  // This name has no default, so it is missing until the file is written.
  EXPECT_EQ(server.Get("/configs/review_config_public.json").status, 404);

  std::filesystem::create_directories(std::filesystem::path(server.DataDir()) / "configs");
  std::ofstream(std::filesystem::path(server.DataDir()) / "configs" / "review_config_public.json")
      << R"({"inReview":true})";
  std::ofstream(std::filesystem::path(server.DataDir()) / "configs" / "server_config.json") << R"({"configs":[]})";
  EXPECT_EQ(server.Get("/configs/review_config_public.json").body, R"({"inReview":true})");
  EXPECT_EQ(server.Get("/game/server_api/v1/dis").body, R"({"configs":[]})");

  // A replacement sets the status as well as the body, so an outage can be played. Resetting it
  // brings back the file, which was never touched.
  server.SetConfigFile("/configs/review_config_public.json", "down", 503);
  const HttpReply replaced = server.Get("/configs/review_config_public.json");
  EXPECT_EQ(replaced.status, 503);
  EXPECT_EQ(replaced.body, "down");
  server.ResetConfigFile("/configs/review_config_public.json");
  EXPECT_EQ(server.Get("/configs/review_config_public.json").body, R"({"inReview":true})");

  // A replacement answers only GET: the game's commands on the same paths are untouched.
  server.SetConfigFile("/game/fetch_user_info", "not a command reply");
  EXPECT_EQ(server.Post("/game/fetch_user_info", "{}").status, 401);
}

TEST(DevServerConfigFiles, NamesOutsideTheConfigsFolderAreRefused) {
  DevServer server;
  // The file really exists one level above configs, so a 404 for its path means refused and not
  // merely absent.
  std::ofstream(std::filesystem::path(server.DataDir()) / "secret.json") << "{}";
  for (const char* path : {"/configs/../secret.json", "/configs/.hidden", "/configs/", "/configs/a%2Fb.json",
                           "/configs/sub/game_config.json"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(server.Get(path).status, 404);
  }
  // The dev helper checks its path too and answers 400, not 404.
  const HttpReply refused = server.Post("/dev/config_files", R"({"path":"/etc/passwd","body":"x"})");
  EXPECT_EQ(refused.status, 400);
}

}  // namespace
}  // namespace qylvane::testing
