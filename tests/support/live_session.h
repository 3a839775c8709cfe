// A test world signed in to the running local game server: the request layer and the desktop SDK
// pointed at it, the session logged in as the server's player; and the step loop that gives the server
// real time between frames. A signed-in world's wall clock becomes the machine's, since the server
// writes its own local times. Header-only.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/core/wall_clock.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/testing/test_world.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/support/dev_server.h"

namespace qylvane::testing {

// Steps frames until `done` holds; fails the test after two minutes of real time.
inline void AwaitFrames(engine::testing::TestWorld& world, const std::function<bool()>& done, const char* what) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "never came: " << what;
      return;
    }
    world.Step();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Points the request layer, the desktop SDK and its transport at the server, for its player account.
inline void ConnectToDevServer(DevServer& server, engine::testing::TestWorld& world) {
  const DevClientConfig& config = server.ClientConfig();
  EXPECT_FALSE(config.token.empty());
  GameServerSettings settings;
  settings.serverUrl = config.serverUrl;
  settings.responseKey = config.responseKey;
  settings.responseIv = config.responseIv;
  settings.serverPublicKey = config.serverPublicKey;
  settings.token = config.token;
  MyRequest::Configure(settings);
  world.runtime().Get<engine::HttpClient>();
  DesktopSDK::Settings sdk;
  sdk.serverUrl = settings.serverUrl;
  sdk.token = settings.token;
  DesktopSDK::Install(sdk);
  QylvaneServer::InstallAsSDKTransport();
}

// The session, logged in (a failed login fails the test), on the machine's wall clock.
inline AccountControl* SignIn(DevServer& server, engine::testing::TestWorld& world) {
  engine::SystemWallClock system;
  world.wallClock().Set(system.UtcNow());
  world.wallClock().SetUtcOffset(system.UtcOffset());
  ConnectToDevServer(server, world);
  AccountControl* account = &world.Create("Session").AddComponent<AccountControl>();
  world.Step();
  bool finished = false;
  bool failed = false;
  account->Login([&] { finished = true; }, [&] { failed = true; });
  AwaitFrames(
      world, [&] { return finished || failed; }, "the login");
  EXPECT_TRUE(finished) << "the login";
  return account;
}

// The player's record as the server keeps it now; none when it did not answer.
inline std::optional<User> ServerUser(engine::testing::TestWorld& world) {
  std::optional<User> fetched;
  bool answered = false;
  QylvaneServer::FetchUserInfo(
      [&](const User& u) {
        fetched = u;
        answered = true;
      },
      [&](const QylvaneServer::ErrorResult&) { answered = true; });
  AwaitFrames(
      world, [&] { return answered; }, "fetch_user_info");
  return fetched;
}

}  // namespace qylvane::testing
