// A test world talking to a running local game server: a fresh server with one user, the request layer
// set to its keys, an SDK that addresses it and sends the user's token, and the session user installed.
// Commands go out through the real transport; Await steps frames until their reply has been handled.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/test_world.h"
#include "online/request/game_server_settings.h"
#include "online/request/my_request.h"
#include "online/sdk/i_sdk_implement.h"
#include "online/sdk/sdk_helper.h"
#include "online/sdk/sdk_optional_interfaces.h"
#include "online/session/session_hooks.h"
#include "tests/support/dev_server.h"
#include "tests/support/stub_sdk.h"

namespace qylvane::testing {

// The platform SDK of these tests: logged in with the server's token, its own device id and the other
// header pairs an SDK sends, and a record of every finished request it was shown.
class LiveServerSDK : public StubSDK, public IHttpRequestOkListenerSDK {
 public:
  static constexpr const char* kDeviceId = "sdk-device-0042";

  LiveServerSDK(std::string origin, const std::string& token) : StubSDK(std::move(origin)) {
    loggedIn = true;
    headers = {{"game_id", "qylvane"},    {"device_id", kDeviceId}, {"device-id", kDeviceId},
               {"channel_id", "desktop"}, {"i18n", "en"},           {"token", token}};
  }

  std::optional<std::string> AccountIdentify() const override { return "tester"; }
  void Login(std::function<void(const std::string&)>, Action onFailed, Action) override {
    if (onFailed) onFailed();
  }
  void OnHttpRequestOk(const SDKHttpResponse& response) override {
    seen.push_back(response.url + " " + std::to_string(response.status));
  }

  std::vector<std::string> seen;
};

class LiveServerTest : public ::testing::Test {
 protected:
  LiveServerTest() {
    GameServerSettings settings;
    settings.serverUrl = server.ClientConfig().serverUrl;
    settings.responseKey = server.ClientConfig().responseKey;
    settings.responseIv = server.ClientConfig().responseIv;
    settings.serverPublicKey = server.ClientConfig().serverPublicKey;
    MyRequest::Configure(settings);
    sdk = std::make_shared<LiveServerSDK>(server.Url(), account.token);
    SDKHelper::SetImplement(sdk);
    user._id = account.id;
    user.username = account.username;
    SessionHooks::Current().user = [this] { return &user; };
    SessionHooks::Current().updateUsername = [this] { shownNames.push_back(user.username); };
  }

  // Steps frames until `done` holds; fails the test after 10 s of real time (a reply that never came).
  void Await(const std::function<bool()>& done, const char* what = "the reply") {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "no answer: " << what;
        return;
      }
      world.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  static DevUserSpec Player() {
    DevUserSpec spec;
    spec.username = "Ayla";
    spec.dot = 40;
    spec.coin = 3;
    return spec;
  }

  engine::testing::TestWorld world;
  DevServer server;
  DevUser account = server.CreateUser(Player());
  std::shared_ptr<LiveServerSDK> sdk;
  User user;
  std::vector<std::string> shownNames;
};

}  // namespace qylvane::testing
