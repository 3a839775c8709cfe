// Small steps shared by the song selection's tests against the local game server.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "engine/net/http_client.h"
#include "engine/testing/test_world.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/support/dev_server.h"

namespace qylvane::testing {

// The request layer's settings for the server's keys and the player account it made.
inline GameServerSettings SettingsOf(const DevClientConfig& config) {
  GameServerSettings settings;
  settings.serverUrl = config.serverUrl;
  settings.responseKey = config.responseKey;
  settings.responseIv = config.responseIv;
  settings.serverPublicKey = config.serverPublicKey;
  settings.token = config.token;
  return settings;
}

// Steps frames until `done` holds, with a little real time for the server between them; fails after
// two minutes of real time.
inline void AwaitServer(engine::testing::TestWorld& world, const std::function<bool()>& done, const char* what) {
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

// The request layer and the desktop SDK pointed at the local server, a session object, and its player
// logged in (a failed login fails the test).
inline AccountControl* SignIn(engine::testing::TestWorld& world, const DevServer& server) {
  const GameServerSettings settings = SettingsOf(server.ClientConfig());
  MyRequest::Configure(settings);
  world.runtime().Get<engine::HttpClient>();
  DesktopSDK::Settings sdk;
  sdk.serverUrl = settings.serverUrl;
  sdk.token = settings.token;
  DesktopSDK::Install(sdk);
  QylvaneServer::InstallAsSDKTransport();
  AccountControl* account = &world.Create("Session").AddComponent<AccountControl>();
  world.Step();
  bool finished = false;
  bool failed = false;
  account->Login([&] { finished = true; }, [&] { failed = true; });
  AwaitServer(
      world, [&] { return finished || failed; }, "the login");
  EXPECT_TRUE(finished);
  return account;
}

// The player's dot balance as the server keeps it now (-1 when it did not answer); `await` steps frames
// until its condition holds.
inline int ServerDots(const std::function<void(const std::function<bool()>&, const char*)>& await) {
  std::optional<int> dots;
  QylvaneServer::FetchUserInfo([&](const User& u) { dots = u.dot; },
                               [&](const QylvaneServer::ErrorResult&) { dots = -1; });
  await([&] { return dots.has_value(); }, "fetch_user_info");
  return dots.value_or(-1);
}

}  // namespace qylvane::testing
