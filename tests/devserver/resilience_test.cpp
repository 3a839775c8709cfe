// The server under load and abuse keeps serving: a 10 MB body is refused and the next request answered,
// sixteen clients at once lose no write, and a kill in the middle of writes leaves a database that opens
// and holds only whole commands.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/devserver/dev_server_fixture.h"

namespace qylvane::testing {
namespace {

using nlohmann::json;

// Like the fixture's UserRecord(), but for any user, which the test with many clients needs.
json RecordOf(DevServer& server, const DevUser& user) {
  const HttpReply reply = SendCommand(server, "fetch_user_info", user.token);
  return json::parse(OpenSealed(reply, server.ClientConfig(), "3f2a9c1e-7b4d").text)["data"];
}

TEST_F(DevServerTest, ATenMegabyteBodyIsRefusedAndTheServerServesOn) {
  // The body is well-formed JSON for a purchase Ann can afford, with 10 << 20 = 10485760 filler
  // characters, so its size is the reason for the refusal.
  const std::string huge = R"({"goodId":1,"pad":")" + std::string(10 << 20, 'x') + "\"}";
  const HttpReply refused = server.Post("/game/purchase", huge, {{"token", user.token}, {"verify", "v"}});
  EXPECT_EQ(refused.status, 400);
  // The same without waiting for "100 Continue": the whole body arrives and is read off and dropped.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server.Port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string head =
      "POST /game/purchase HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\ntoken: " + user.token +
      "\r\nContent-Length: " + std::to_string(huge.size()) + "\r\n\r\n";
  const std::string request = head + huge;
  std::size_t sent = 0;
  // send() may take only part of the buffer, so the loop goes on from where it stopped.
  // MSG_NOSIGNAL turns a connection closed early into an error return; without it SIGPIPE would
  // kill the test process.
  while (sent < request.size()) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  // At most 15 of the 16 zeroed bytes are filled, which keeps a terminator for the string below
  // and still has room for the 12 characters compared.
  char answer[16] = {};
  timeval timeout{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  EXPECT_GT(::recv(fd, answer, sizeof answer - 1, 0), 0);
  EXPECT_EQ(std::string(answer).rfind("HTTP/1.1 400", 0), 0U) << answer;
  ::close(fd);
  // Ann began with 3 coins, so neither refused purchase was charged.
  EXPECT_EQ(UserRecord()["coin"], 3);
}

TEST_F(DevServerTest, SixteenClientsAtOnceLoseNoWrite) {
  // Done while there is a single thread, because libcurl's global setup can't be counted on to be
  // thread-safe.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  constexpr int kClients = 16;
  constexpr int kRounds = 6;
  std::vector<DevUser> users;
  // Each user gets 6 coins for 6 purchases at one coin each, so a lost write would leave a coin
  // over.
  for (int i = 0; i < kClients; ++i) users.push_back(server.CreateUser("C" + std::to_string(i), 0, kRounds));
  std::atomic<int> failures{0};
  std::vector<std::thread> clients;
  for (int i = 0; i < kClients; ++i) {
    // The index is copied because the loop changes it while the threads run. The locals taken by
    // reference outlive the threads, which are joined below.
    clients.emplace_back([&, i] {
      try {
        for (int round = 0; round < kRounds; ++round) {
          const json order = {{"goodId", 1}, {"orderId", "c" + std::to_string(i) + "-" + std::to_string(round)}};
          // Each order twice, as a retry would send it: bought once.
          for (int attempt = 0; attempt < 2; ++attempt) {
            // The repeat must also answer 200; only the totals at the end show that it bought
            // nothing.
            if (SendCommand(server, "purchase", users[i].token, order.dump()).status != 200) ++failures;
          }
          if (SendCommand(server, "game_start", users[i].token).status != 200) ++failures;
        }
      } catch (const std::exception&) {
        // An exception leaving a thread's function would end the whole test process, so it is
        // counted as a failure.
        ++failures;
      }
    });
  }
  for (auto& client : clients) client.join();
  EXPECT_EQ(failures, 0);
  for (const DevUser& u : users) {
    // Six rounds must give 6 - 6 = 0 coins, 500 * 6 = 3000 dots and 6 goods.
    const json record = RecordOf(server, u);
    EXPECT_EQ(record["coin"], 0) << u.username;
    EXPECT_EQ(record["dot"], 500 * kRounds) << u.username;
    EXPECT_EQ(ProductCount(record, 1), kRounds) << u.username;
  }
}

// Opened for writing so that SQLite can recover from a journal left by a killed process, and
// without the create flag, so a missing file is an error and not a new, empty database that would
// pass.
std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it has to be closed too.
    sqlite3_close(db);
    return "cannot open";
  }
  std::string result;
  sqlite3_exec(
      db, "PRAGMA integrity_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) += values[0] ? values[0] : "";
        // Zero asks for the next row; any other value would abort the query.
        return 0;
      },
      &result, nullptr);
  sqlite3_close(db);
  return result;
}

TEST_F(DevServerTest, AKillDuringWritesLeavesADatabaseOfWholeCommands) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  // Far more coins than the writer can spend before the kill, so purchases don't stop for lack of
  // money.
  server.SetBalances(user.id, 0, 100000);
  std::atomic<bool> stop{false};
  std::atomic<int> answered{0};
  std::thread writer([&] {
    while (!stop) {
      try {
        if (SendCommand(server, "purchase", user.token, R"({"goodId":1})").status == 200) ++answered;
      } catch (const std::exception&) {
        // The server is gone: the writes end.
        return;
      }
    }
  });
  while (answered < 20) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // SIGKILL can't be caught, so the server gets no chance to finish or tidy up a write.
  ASSERT_EQ(::kill(server.Pid(), SIGKILL), 0);
  // The writer must be gone before Restart(), or it could go on buying and shift the balances
  // checked below.
  stop = true;
  writer.join();
  server.Stop();

  // Checked before the restart, so the file is seen as the kill left it.
  EXPECT_EQ(IntegrityOf((std::filesystem::path(server.DataDir()) / "game.sqlite").string()), "ok");
  server.Restart();
  const json record = UserRecord();
  // Every purchase is all or nothing: a coin spent is 500 dots and one good more.
  const int bought = ProductCount(record, 1);
  // A lower bound, since a purchase may be stored without its answer reaching the writer. The
  // other totals follow from the stored count: 23 goods mean 99977 coins and 11500 dots.
  EXPECT_GE(bought, 20);
  EXPECT_EQ(record["coin"], 100000 - bought);
  EXPECT_EQ(record["dot"], 500 * bought);
  EXPECT_EQ(Call("purchase", {{"goodId", 1}})["newCoins"], 100000 - bought - 1) << "and the server writes on";
}

}  // namespace
}  // namespace qylvane::testing
