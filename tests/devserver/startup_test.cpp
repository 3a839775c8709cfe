// Starting up: the command line is read strictly, and a data folder whose database or key file is
// broken stops the start with a message naming the fault, leaving the file as it was.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "devserver/server_options.h"
#include "tests/devserver/sealed_reply.h"
#include "tests/support/dev_server.h"

namespace qylvane::testing {
namespace {

// Each case checks both the result and the exact message, so a refusal for the wrong reason fails
// as well. An accepted command line must leave the message empty.
TEST(DevServerOptions, TheCommandLineIsReadStrictly) {
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  };
  // The values sit at or just past the limits: 65536 is one above the highest port, and the IV of
  // 17 characters is one too long. "80a" shows that digits followed by other characters are no
  // number.
  const std::vector<Case> cases = {
      {{"--port", "0", "--data", "/tmp/x", "--key-bits", "2048"}, ""},
      {{"--port", "65536"}, "--port takes a number from 0 to 65535"},
      {{"--port", "80a"}, "--port takes a number from 0 to 65535"},
      {{"--key-bits", "512"}, "--key-bits takes a number from 1024 to 16384"},
      {{"--response-key", "short"}, "--response-key takes 32 characters"},
      {{"--response-iv", "0123456789abcdef0"}, "--response-iv takes 16 characters"},
      {{"--data"}, "--data needs a value"},
      {{"--colour", "red"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto options = devserver::ServerOptions::Parse(c.args, error);
    EXPECT_EQ(options.has_value(), c.error.empty()) << c.args[0];
    EXPECT_EQ(error, c.error) << c.args[0];
  }
  std::string error;
  const auto options = devserver::ServerOptions::Parse({"--port", "0", "--port", "9000"}, error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->port, 9000) << "a later option wins, so ./qv server's defaults give way";
  // Options that are not given keep their defaults.
  EXPECT_EQ(options->responseKey, "Gq7#Lm2!Tz9$Wp4&Rk8*Yb3^Hd6%Nc1(");
  EXPECT_EQ(options->responseIv, "m4#Tq9!Zk2@Wv7&P");
}

// A missing file reads as an empty string, so a deleted file fails the comparison with the garbage
// too.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DevServerStartup, ABrokenDataFileStopsTheStartWithAClearErrorAndIsKept) {
  struct Case {
    const char* file;
    const char* message;
  };
  for (const Case& c : {Case{"game.sqlite", "not a database"}, Case{"server_key.pem", "no readable private key"}}) {
    // A fresh server for each case, so that the damage of one does not reach the next. It runs
    // once to write its files and is stopped before one of them is overwritten.
    DevServer server;
    const DevUser user = server.CreateUser();
    ASSERT_EQ(server.Stop(), 0);
    const auto path = std::filesystem::path(server.DataDir()) / c.file;
    // One repeated letter has neither the header of an SQLite database nor the opening line of a
    // PEM key.
    const std::string garbage(4096, '\x5a');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << garbage;
    try {
      // The restart has to throw; the line after it is reached only when the server came up.
      server.Restart();
      ADD_FAILURE() << c.file << ": the server started on a broken file";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_FALSE(server.Running());
    EXPECT_EQ(ReadAll(path), garbage) << c.file << " was changed";
  }
}

TEST(DevServerStartup, ARestartWhosePortWasTakenMovesToAFreeOneAndKeepsItsData) {
  DevServer server;
  const DevUser user = server.CreateUser("Kept", 7, 0);
  const int oldPort = server.Port();
  ASSERT_EQ(server.Stop(), 0);

  // This socket occupies the old port on the loopback address to force the collision.
  const int blocker = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(blocker, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(oldPort));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Taken by another program in the meantime serves as well.
  if (::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    ASSERT_EQ(::listen(blocker, 1), 0);
  } else {
    // With another error the port might be free, and the test would prove nothing.
    ASSERT_EQ(errno, EADDRINUSE);
  }

  // The blocker is closed only after the restart, so the port stays taken for the whole start.
  server.Restart();
  ::close(blocker);
  EXPECT_NE(server.Port(), oldPort);
  // The settings have to be written anew, or the client would go on calling the old port.
  EXPECT_EQ(server.ClientConfig().serverUrl, server.Url());
  EXPECT_EQ(server.Post("/dev/balances", R"({"_id":")" + user.id + R"("})").body, R"({"dot":7,"coin":0})");
}

TEST(DevServerStartup, ADatabaseOfAnOlderServerIsBroughtUpToDateAndKept) {
  DevServer server;
  const DevUser user = server.CreateUser("Old", 0, 4);
  // Stopped first, so that the test alone has the database open while it changes the tables.
  ASSERT_EQ(server.Stop(), 0);
  // What an older server wrote: no columns for the shop's refresh mark and the kept headers, a card
  // without a create time.
  const std::string path = (std::filesystem::path(server.DataDir()) / "game.sqlite").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  for (const char* sql :
       {"ALTER TABLE users DROP COLUMN shop_refreshed", "ALTER TABLE kept_replies DROP COLUMN headers",
        "UPDATE users SET qylcard = json_set(qylcard, '$.createTime', '')"}) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, and its own free function must release it; null, as after a
    // success, is allowed.
    sqlite3_free(error);
  }
  // Closed before the restart, so that the server finds no other connection to its database.
  sqlite3_close(db);

  server.Restart();
  const HttpReply login = SendCommand(server, "kl_login", user.token);
  ASSERT_EQ(login.status, 200) << login.body;
  const auto record = nlohmann::json::parse(OpenSealed(login, server.ClientConfig(), "3f2a9c1e-7b4d").text);
  EXPECT_EQ(record["coin"], 4);
  // The update has to fill the empty time, not merely accept it.
  EXPECT_FALSE(record["qylcard"]["createTime"].get<std::string>().empty());
  // A fixed order id makes the later sends repeats of one purchase, whose bodies must be equal to
  // the byte.
  const std::string order = R"({"goodId":1,"orderId":"after-upgrade"})";
  EXPECT_EQ(SendCommand(server, "purchase", user.token, order).status, 200);
  EXPECT_EQ(SendCommand(server, "purchase", user.token, order).body,
            SendCommand(server, "purchase", user.token, order).body);
  // The manual refresh needs the mark whose column was dropped above.
  EXPECT_EQ(SendCommand(server, "get_user_shop", user.token, R"({"refresh":true})").status, 200);
}

}  // namespace
}  // namespace qylvane::testing
