// Hostile input against the running server: deeply nested bodies and socket frames, answer statuses HTTP
// cannot carry, bytes that are not UTF-8, foreign origins and bodies that do not say they are JSON, a
// process out of descriptors, a socket peer that never reads, and a test that dies with its server up.
// Each ends in a clear answer, and the server keeps serving.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/devserver/dev_server_fixture.h"
#include "tests/devserver/socket_client.h"

namespace qylvane::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::string Nested(int depth, char open, char close, const std::string& inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open == '{' ? std::string("{\"a\":") : std::string(1, open);
  text += inner;
  text += std::string(static_cast<std::size_t>(depth), close);
  return text;
}

int OpenSocket(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot connect to the server");
  }
  return fd;
}

// Sends the bytes as they are and reads the answer until the server closes (or 20 s pass).
std::string RawExchange(int port, const std::string& bytes) {
  const int fd = OpenSocket(port);
  timeval timeout{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string answer;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

long StatusOf(const std::string& rawAnswer) {
  if (rawAnswer.rfind("HTTP/1.1 ", 0) != 0) return 0;
  return std::stol(rawAnswer.substr(9, 3));
}

TEST_F(DevServerTest, DeeplyNestedBodiesAreRefusedAndTheServerServesOn) {
  struct Case {
    const char* what;
    std::string path;
    std::string body;
    long status;
  };
  const std::vector<Case> cases = {
      {"an object as the card", "/game/set_qylcard", Nested(60000, '{', '}'), 400},
      {"an array inside the card", "/game/set_qylcard", R"({"avatarId":)" + Nested(60000, '[', ']') + "}", 400},
      {"arrays as a purchase", "/game/purchase", Nested(60000, '[', ']'), 400},
      {"a dev helper", "/dev/users", R"({"username":)" + Nested(60000, '[', ']') + "}", 400},
      {"an account request", "/account/login", Nested(60000, '{', '}'), 400},
  };
  for (const Case& c : cases) {
    const HttpReply reply = server.Post(c.path, c.body, {{"token", user.token}, {"verify", "v"}});
    EXPECT_EQ(reply.status, c.status) << c.what;
    if (c.path.rfind("/game/", 0) == 0) {
      EXPECT_EQ(json::parse(reply.body, nullptr, false).value("code", 0), 1000) << c.what << ": " << reply.body;
    }
  }
  // Brackets inside a text are only text, and ordinary nesting is read.
  EXPECT_EQ(Call("purchase", {{"goodId", 1}, {"note", std::string(100000, '[')}})["newCoins"], 2);
  const std::string shallow = R"({"goodId":1,"extra":)" + Nested(60, '[', ']') + "}";
  EXPECT_EQ(SendCommand(server, "purchase", user.token, shallow).status, 200);
  EXPECT_EQ(UserRecord()["coin"], 1);
}

TEST_F(DevServerTest, ADeeplyNestedSocketFrameEndsThatConnectionOnly) {
  SocketTestClient attacker(server.Port(), {});
  ASSERT_TRUE(attacker.SendFrame("42" + Nested(60000, '[', ']', R"("message")")));
  EXPECT_TRUE(attacker.WaitClosed(20s));
  SocketTestClient next(server.Port(), {});
  ASSERT_TRUE(next.Emit("message", {"echo", "ping", "{}"}));
  const auto echoed = next.NextEvent();
  ASSERT_TRUE(echoed);
  EXPECT_EQ((*echoed)[1], "ping");
  EXPECT_EQ(UserRecord()["coin"], 3);
}

TEST_F(DevServerTest, AnswerStatusesHttpCannotCarryAreRefusedByTheDevHelpers) {
  for (const json& failure :
       {json{{"path", "/configs/x.json"}, {"status", 1000}}, json{{"path", "/configs/x.json"}, {"status", -1}},
        json{{"path", "/configs/x.json"}, {"status", 100}},
        json{{"path", "/configs/x.json"}, {"status", 204}, {"body", "not empty"}}}) {
    EXPECT_EQ(server.Post("/dev/fail_next", failure.dump()).status, 400) << failure;
    EXPECT_EQ(server.Post("/dev/config_files", failure.dump()).status, 400) << failure;
  }
  // None of them was kept: the path answers as before, and a bodiless 204 is taken.
  EXPECT_EQ(server.Get("/configs/x.json").status, 404);
  server.FailNext("/configs/x.json", 204);
  EXPECT_EQ(server.Get("/configs/x.json").status, 204);
  server.SetConfigFile("/configs/y.json", "", 304);
  EXPECT_EQ(server.Get("/configs/y.json").status, 304);
  EXPECT_EQ(server.Get("/configs/game_config.json").status, 200);
}

TEST_F(DevServerTest, BytesThatAreNotUtf8NeverTurnAnAnswerInto500) {
  const std::string garbage = "\xff\xfe\xc3\x28";
  // In a JSON text a client sends: refused as not JSON.
  const HttpReply card = SendCommand(server, "set_qylcard", user.token, "{\"bioId1\":\"" + garbage + "\"}");
  EXPECT_EQ(card.status, 400);
  // In the path of a command and of an unknown route: their refusals still carry the path.
  const std::string command = RawExchange(server.Port(), "POST /game/" + garbage +
                                                             " HTTP/1.1\r\nHost: x\r\nContent-Type: application/json"
                                                             "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
  EXPECT_EQ(StatusOf(command), 404) << command;
  const std::string route =
      RawExchange(server.Port(), "GET /x" + garbage + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(StatusOf(route), 404) << route;
  // In a body and a header as the last request reports them: replaced.
  server.Post("/game/fetch_user_info", garbage, {{"token", user.token}, {"x-note", garbage}});
  const HttpReply last = server.Get("/dev/last_request");
  ASSERT_EQ(last.status, 200) << last.body;
  EXPECT_EQ(json::parse(last.body)["body"], "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd(");
  EXPECT_EQ(UserRecord()["coin"], 3);
}

TEST_F(DevServerTest, ARequestFromAnotherOriginIsRefused) {
  const std::string own = server.Url();
  for (const char* origin : {"http://evil.example", "null", "http://localhost:1", "http://127.0.0.1"}) {
    const HttpReply purchase =
        server.Post("/game/purchase", R"({"goodId":1})", {{"token", user.token}, {"verify", "v"}, {"Origin", origin}});
    EXPECT_EQ(purchase.status, 403) << origin;
    EXPECT_EQ(server.Post("/dev/balances", json{{"_id", user.id}, {"coin", 99}}.dump(), {{"Origin", origin}}).status,
              403)
        << origin;
    EXPECT_EQ(server.Post("/account/check_email", R"({"email":"a@b.c"})", {{"Origin", origin}}).status, 403) << origin;
    EXPECT_EQ(server.Get("/configs/game_config.json", {{"Origin", origin}}).status, 403) << origin;
    EXPECT_THROW(SocketTestClient(server.Port(), SocketTestClient::Options::WithHeaders({{"Origin", origin}})),
                 std::runtime_error)
        << origin;
  }
  EXPECT_EQ(UserRecord()["coin"], 3);
  // The server's own origin, and none at all, are served.
  const HttpReply mine =
      server.Post("/game/purchase", R"({"goodId":1})", {{"token", user.token}, {"verify", "v"}, {"Origin", own}});
  EXPECT_EQ(mine.status, 200);
  SocketTestClient socket(server.Port(), SocketTestClient::Options::WithHeaders({{"Origin", own}}));
  EXPECT_EQ(UserRecord()["coin"], 2);
}

TEST_F(DevServerTest, AJsonRouteRefusesABodyThatDoesNotSayItIsJson) {
  for (const char* type : {"", "text/plain", "application/x-www-form-urlencoded", "multipart/form-data; boundary=x",
                           "application/jsonp"}) {
    const std::vector<HttpHeader> headers = {{"token", user.token}, {"verify", "v"}, {"Content-Type", type}};
    EXPECT_EQ(server.Post("/game/purchase", R"({"goodId":1})", headers).status, 415) << type;
    EXPECT_EQ(server.Post("/game_test/purchase", R"({"goodId":1})", headers).status, 415) << type;
    EXPECT_EQ(server.Post("/dev/balances", json{{"_id", user.id}, {"coin", 99}}.dump(), headers).status, 415) << type;
    EXPECT_EQ(server.Post("/account/check_email", R"({"email":"a@b.c"})", headers).status, 415) << type;
  }
  EXPECT_EQ(UserRecord()["coin"], 3);
  for (const char* type : {"application/json; charset=utf-8", "Application/JSON"}) {
    const HttpReply reply = server.Post("/game/purchase", R"({"goodId":1})",
                                        {{"token", user.token}, {"verify", "v"}, {"Content-Type", type}});
    EXPECT_EQ(reply.status, 200) << type;
  }
  EXPECT_EQ(UserRecord()["coin"], 1);
}

// Processor time the process has used, in clock ticks.
long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stol(field);
  }
  return ticks;
}

int OpenDescriptors(pid_t pid) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    ++count;
  }
  return count;
}

TEST_F(DevServerTest, OutOfDescriptorsTheServerWaitsInsteadOfSpinningAndRecovers) {
  const pid_t pid = server.Pid();
  const int used = OpenDescriptors(pid);
  rlimit limit{};
  ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
  rlimit tight = limit;
  tight.rlim_cur = static_cast<rlim_t>(used + 4);
  ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);

  // Connections beyond the limit stay queued while the server cannot accept them.
  std::vector<int> held;
  for (int i = 0; i < 12; ++i) held.push_back(OpenSocket(server.Port()));
  std::this_thread::sleep_for(500ms);
  const long before = CpuTicks(pid);
  std::this_thread::sleep_for(2s);
  const long spent = CpuTicks(pid) - before;
  EXPECT_LT(spent, sysconf(_SC_CLK_TCK) / 2) << "the server spun while out of descriptors";

  for (int fd : held) ::close(fd);
  ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);
  EXPECT_EQ(UserRecord()["coin"], 3) << "the server accepts again once descriptors are free";
}

TEST_F(DevServerTest, ASocketPeerThatNeverReadsIsDroppedBeforeItsQueueGrowsUnbounded) {
  SocketTestClient::Options options;
  options.stalled = true;
  SocketTestClient stalled(server.Port(), options);
  ASSERT_TRUE(stalled.SendFrame("40"));
  // Every event is echoed back, so each frame sent piles one up at the server while nothing is read.
  const std::string payload(64 * 1024, 'x');
  const std::string frame = "42" + json::array({"message", "echo", "m", payload}).dump();
  // The server's queue (8 MiB) and the two sides' socket buffers hold a few hundred frames at most; what
  // is sent beyond them would pile up at the server for good.
  int sent = 0;
  while (sent < 4096 && stalled.SendFrame(frame, 10s)) ++sent;
  EXPECT_LT(sent, 1024) << sent * 64 << " KiB were echoed into a peer that reads nothing before it was dropped";
  SocketTestClient reader(server.Port(), {});
  ASSERT_TRUE(reader.Emit("message", {"echo", "ping", "{}"}));
  EXPECT_TRUE(reader.NextEvent());
}

TEST(DevServerParent, AServerOutlivesNoTestThatStartedIt) {
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    pid_t serverPid = -1;
    char folder[4096] = {};
    std::optional<DevServer> server;  // kept up until the child is killed
    try {
      server.emplace();
      serverPid = server->Pid();
      const std::string root = std::filesystem::path(server->DataDir()).parent_path().string();
      root.copy(folder, sizeof folder - 1);
    } catch (...) {
      serverPid = -1;
    }
    [[maybe_unused]] const auto sentPid = ::write(pipeFds[1], &serverPid, sizeof serverPid);
    [[maybe_unused]] const auto sentFolder = ::write(pipeFds[1], folder, sizeof folder);
    if (serverPid > 0) ::pause();
    ::_exit(1);
  }
  ::close(pipeFds[1]);
  pid_t serverPid = -1;
  char folder[4096] = {};
  ASSERT_EQ(::read(pipeFds[0], &serverPid, sizeof serverPid), static_cast<ssize_t>(sizeof serverPid));
  ASSERT_EQ(::read(pipeFds[0], folder, sizeof folder), static_cast<ssize_t>(sizeof folder));
  ::close(pipeFds[0]);
  ASSERT_GT(serverPid, 0) << "the child could not start its server";
  // The test that started the server dies at once, without stopping it.
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  auto running = [&] {
    std::ifstream stat("/proc/" + std::to_string(serverPid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    return !text.empty() && text[text.rfind(')') + 2] != 'Z';
  };
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (running() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(running()) << "the server outlived the process that started it";
  if (running()) ::kill(serverPid, SIGKILL);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace qylvane::testing
