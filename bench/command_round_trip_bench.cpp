// One game-server command's round trip to the local game server on loopback: the body written, the
// request sent through the request layer, the server's work, the sealed reply opened and checked and
// read as the command's record. "game_start" answers a short id; "fetch_user_info" the whole user
// record. Reported without a goal: most of it is the server's and the loopback's time.

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/testing/test_world.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_request.h"
#include "online/sdk/i_sdk_implement.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_optional_interfaces.h"
#include "online/server/qylvane_server.h"
#include "tests/support/dev_server.h"
#include "tests/support/stub_sdk.h"

namespace qylvane::bench {
namespace {

void CommandRoundTrip(benchmark::State& state, const std::string& command) {
  engine::testing::TestWorld world;
  testing::DevServer server;
  const testing::DevUser account = server.CreateUser();
  GameServerSettings settings;
  settings.serverUrl = server.ClientConfig().serverUrl;
  settings.responseKey = server.ClientConfig().responseKey;
  settings.responseIv = server.ClientConfig().responseIv;
  settings.serverPublicKey = server.ClientConfig().serverPublicKey;
  MyRequest::Configure(settings);
  // Addresses the local server and sends the user's token, as the platform SDK does.
  auto sdk = std::make_shared<testing::StubSDK>(server.Url());
  sdk->loggedIn = true;
  sdk->headers = {{"token", account.token}};
  SDKHelper::SetImplement(sdk);

  bool done = false;
  bool failed = false;
  auto onError = [&](const QylvaneServer::ErrorResult&) { failed = done = true; };
  for (auto _ : state) {
    done = false;
    if (command == "game_start") {
      QylvaneServer::GameStart([&](const std::string&) { done = true; }, onError);
    } else {
      QylvaneServer::FetchUserInfo([&](const User&) { done = true; }, onError);
    }
    while (!done) world.Step();
    if (failed) {
      state.SkipWithError("the command failed");
      break;
    }
  }
}

BENCHMARK_CAPTURE(CommandRoundTrip, game_start, std::string("game_start"))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(CommandRoundTrip, fetch_user_info, std::string("fetch_user_info"))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
}  // namespace qylvane::bench
