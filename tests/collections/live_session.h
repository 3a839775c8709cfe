// The collections' world signed in to the running local game server: the request layer and the
// desktop SDK pointed at it, the session logged in as the server's player, and a step loop that gives
// the server real time between frames.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/wall_clock.h"
#include "engine/net/http_client.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/collections/collections_world.h"
#include "tests/support/dev_server.h"

namespace qylvane::testing {

class CollectionsLiveTest : public ::testing::Test {
 protected:
  CollectionsLiveTest() {
    // The server writes its own local times; the client reads them on the machine's clock.
    engine::SystemWallClock system;
    w.world.wallClock().Set(system.UtcNow());
    w.world.wallClock().SetUtcOffset(system.UtcOffset());
    const DevClientConfig& config = server.ClientConfig();
    GameServerSettings settings;
    settings.serverUrl = config.serverUrl;
    settings.responseKey = config.responseKey;
    settings.responseIv = config.responseIv;
    settings.serverPublicKey = config.serverPublicKey;
    settings.token = config.token;
    MyRequest::Configure(settings);
    w.world.runtime().Get<engine::HttpClient>();
    DesktopSDK::Settings sdk;
    sdk.serverUrl = settings.serverUrl;
    sdk.token = settings.token;
    DesktopSDK::Install(sdk);
    QylvaneServer::InstallAsSDKTransport();
    account = &w.world.Create("Session").AddComponent<AccountControl>();
    w.world.Step();
    bool finished = false;
    bool failed = false;
    account->Login([&] { finished = true; }, [&] { failed = true; });
    Await([&] { return finished || failed; }, "the login");
    EXPECT_TRUE(finished);
  }

  static CollectionsWorld::Options Online() {
    CollectionsWorld::Options options;
    options.online = true;
    return options;
  }

  // Steps frames until `done` holds; fails after two minutes of real time.
  void Await(const std::function<bool()>& done, const char* what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "never came: " << what;
        return;
      }
      w.world.Step();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  DevServer server;
  CollectionsWorld w{Online()};
  AccountControl* account = nullptr;
};

}  // namespace qylvane::testing
