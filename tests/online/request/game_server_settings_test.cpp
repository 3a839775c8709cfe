/*
 * Checks where the server settings file is looked for, how its JSON is read, and how the result
 * reaches the network clients. FromJson returns either settings or an error text, LoadAtStart
 * turns a failure into defaults plus a log entry, and MyRequest::Configure passes the transport
 * values on to process-wide objects. The environment is process-wide too, so changes to it go
 * through ScopedEnv, which undoes them at the end of its scope.
 */
#include "online/request/game_server_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/net/plain_http_policy.h"
#include "engine/testing/test_world.h"
#include "online/request/my_request.h"
#include "online/socket/socket_channel.h"

namespace qylvane {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before the variable is changed, because the pointer
  // returned by getenv may become invalid with the next setenv or unsetenv. Passing nullopt
  // removes the variable, which is a different state from setting it to an empty text.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that did not exist before is removed again rather than left behind as an empty one.
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Kept as a pointer without a copy, so the name must outlive the object; the callers pass string
  // literals.
  const char* name_;
  // Empty when the variable was not set at the time of construction.
  std::optional<std::string> old_;
};

// The process id keeps test processes running side by side out of each other's directory. Calling
// this again in the same process gives the same directory, as create_directories accepts one that
// exists.
std::filesystem::path TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("qv_server_settings_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

TEST(GameServerSettings, TheConfigFileIsFoundByTheEnvironmentInOrder) {
  struct Case {
    std::optional<std::string> explicitPath, xdg, home;
    std::string expected;
  };
  // The explicit path wins over XDG_CONFIG_HOME, which wins over HOME. The last case sets the
  // first two to empty texts, which must count as not set; otherwise the path would start at the
  // root directory.
  const Case cases[] = {
      {"/etc/qv/server.json", "/xdg", "/home/p", "/etc/qv/server.json"},
      {std::nullopt, "/xdg", "/home/p", "/xdg/qylvane/server.json"},
      {"", "", "/home/p", "/home/p/.config/qylvane/server.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv a("QV_SERVER_CONFIG", c.explicitPath), b("XDG_CONFIG_HOME", c.xdg), h("HOME", c.home);
    EXPECT_EQ(GameServerSettings::ConfigPath(), c.expected);
  }
}

TEST(GameServerSettings, AFileSetsWhatItNamesAndKeepsTheDefaultsForTheRest) {
  GameServerSettings defaults;
  EXPECT_EQ(defaults.responseKey, "Gq7#Lm2!Tz9$Wp4&Rk8*Yb3^Hd6%Nc1(");
  EXPECT_EQ(defaults.responseIv, "m4#Tq9!Zk2@Wv7&P");
  EXPECT_TRUE(defaults.serverPublicKey.empty());

  // Every value here differs from its default, so a field that is not read would show. The
  // trailing slash of serverUrl is dropped, which lets paths be appended with a slash of their
  // own.
  engine::Result<GameServerSettings> all = GameServerSettings::FromJson(
      R"({"serverUrl":"http://127.0.0.1:9321/","responseKey":"0123456789abcdef0123456789abcdef",)"
      R"("responseIv":"fedcba9876543210","serverPublicKey":"TUlJQg=="})");
  ASSERT_TRUE(all) << all.error();
  EXPECT_EQ(all->serverUrl, "http://127.0.0.1:9321");
  EXPECT_EQ(all->responseKey, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(all->responseIv, "fedcba9876543210");
  EXPECT_EQ(all->serverPublicKey, "TUlJQg==");

  // The unknown field "extra" is passed over without an error, and the fields not named keep their
  // defaults.
  engine::Result<GameServerSettings> some = GameServerSettings::FromJson(R"({"serverPublicKey":"QUJD","extra":1})");
  ASSERT_TRUE(some) << some.error();
  EXPECT_EQ(some->serverUrl, defaults.serverUrl);
  EXPECT_EQ(some->responseKey, defaults.responseKey);
  EXPECT_EQ(some->serverPublicKey, "QUJD");
  EXPECT_EQ(some->configHost, defaults.configHost);
  EXPECT_EQ(some->reviewConfigPath, defaults.reviewConfigPath);

  // configHost loses its trailing slash like serverUrl, while the paths are kept exactly as
  // written, with or without a leading slash.
  engine::Result<GameServerSettings> files = GameServerSettings::FromJson(
      R"({"configHost":"https://files.example.test/","backupConfigPath":"/c/backup.json",)"
      R"("reviewConfigPath":"/c/r.json","publicReviewConfigPath":"/c/p.json","configUpdatePath":"api/dis",)"
      R"("configTimeoutSeconds":2.5})");
  ASSERT_TRUE(files) << files.error();
  EXPECT_EQ(files->configHost, "https://files.example.test");
  EXPECT_EQ(files->backupConfigPath, "/c/backup.json");
  EXPECT_EQ(files->reviewConfigPath, "/c/r.json");
  EXPECT_EQ(files->publicReviewConfigPath, "/c/p.json");
  EXPECT_EQ(files->configUpdatePath, "api/dis");
  EXPECT_EQ(files->configTimeoutSeconds, 2.5);
}

TEST(GameServerSettings, BrokenFilesAreRefusedWithAReason) {
  // Covers text that does not parse, a top-level value that is no object, wrong value types, a key
  // and an IV of the wrong length (the IV has 17 characters instead of 16), an empty address, and
  // time-outs that are zero or negative. One bad field refuses the whole file.
  const char* cases[] = {
      "not json",
      "[]",
      R"({"serverUrl":5})",
      R"({"responseKey":"short"})",
      R"({"responseIv":"0123456789abcdefX"})",
      R"({"serverUrl":""})",
      R"({"configTimeoutSeconds":0})",
      R"({"reviewConfigPath":7})",
      R"({"socketConnectTimeoutSeconds":-1})",
      R"({"allowPlainHttp":"yes"})",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    engine::Result<GameServerSettings> settings = GameServerSettings::FromJson(text);
    EXPECT_FALSE(settings);
    EXPECT_FALSE(settings.error().empty());
  }
}

// Plain http beyond loopback stays refused unless the file asks for it; the channel's connect time-out
// comes from the file too. Configuring the request layer hands both to the clients.
TEST(GameServerSettings, TheTransportSettingsReachTheClientsWhenTheRequestLayerIsConfigured) {
  engine::testing::TestWorld world;
  EXPECT_FALSE(GameServerSettings{}.allowPlainHttp);
  EXPECT_FALSE(engine::PlainHttpPolicy::Current().allowAnyHost);
  engine::Result<GameServerSettings> developer =
      GameServerSettings::FromJson(R"({"allowPlainHttp":true,"socketConnectTimeoutSeconds":2.5})");
  ASSERT_TRUE(developer) << developer.error();
  MyRequest::Configure(*developer);
  EXPECT_TRUE(engine::PlainHttpPolicy::Current().allowAnyHost);
  EXPECT_EQ(SocketChannel::Current().connectTimeoutSeconds, 2.5);
  // Configuring with the defaults must take the permission back, not merely leave it out. It also
  // returns the shared policy and channel to their usual values for the tests that follow.
  MyRequest::Configure(GameServerSettings{});
  EXPECT_FALSE(engine::PlainHttpPolicy::Current().allowAnyHost);
  EXPECT_EQ(SocketChannel::Current().connectTimeoutSeconds, 5);
}

TEST(GameServerSettings, AtStartAMissingFileGivesTheDefaultsAndABrokenOneIsLoggedAndSetAside) {
  engine::testing::TestWorld world;
  std::filesystem::path dir = TempDir();
  std::filesystem::path file = dir / "server.json";
  {
    // No file of this name is created. Having no settings file is normal, so the defaults come
    // back without an error in the log.
    ScopedEnv env("QV_SERVER_CONFIG", (dir / "missing.json").string());
    GameServerSettings settings = GameServerSettings::LoadAtStart();
    EXPECT_EQ(settings.serverUrl, GameServerSettings{}.serverUrl);
    EXPECT_EQ(world.log().Count(engine::LogLevel::Error), 0u);
  }
  {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadAtStart opens it. A named stream could still hold the text in its buffer.
    std::ofstream(file) << R"({"serverUrl":"http://127.0.0.1:7000","serverPublicKey":"QUJD"})";
    ScopedEnv env("QV_SERVER_CONFIG", file.string());
    GameServerSettings settings = GameServerSettings::LoadAtStart();
    EXPECT_EQ(settings.serverUrl, "http://127.0.0.1:7000");
    EXPECT_EQ(settings.serverPublicKey, "QUJD");
  }
  {
    // Opening the stream again empties the file first, so the valid settings of the previous block
    // are gone and just this cut-off JSON remains.
    std::ofstream(file) << R"({"serverUrl":)";
    ScopedEnv env("QV_SERVER_CONFIG", file.string());
    GameServerSettings settings = GameServerSettings::LoadAtStart();
    EXPECT_EQ(settings.serverUrl, GameServerSettings{}.serverUrl);
    // The message names the file, so the player can find out which one was set aside.
    EXPECT_TRUE(world.log().ContainsSubstring("Game server settings not used, defaults instead: " + file.string()));
    // The file is left as it was for the player to mend.
    EXPECT_TRUE(std::filesystem::exists(file));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qylvane
