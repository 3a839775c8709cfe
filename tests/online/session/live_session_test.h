// A logged-in session against a running local game server: the desktop SDK's real login with the token
// the server wrote into its client settings, through the real request layer and transport.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "engine/net/http_client.h"
#include "engine/testing/test_world.h"
#include "frontend/boot/game_boot.h"
#include "online/request/my_request.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/support/dev_server.h"
#include "tests/support/live_session.h"
#include "ui/popups/window_canvas_control.h"

namespace qylvane::testing {

class LiveSessionTest : public ::testing::Test {
 protected:
  LiveSessionTest() {
    ConnectToDevServer(server, world);
    scenes = GameBoot::CreateAppRoot().GetComponent<SceneManager>();
    account = &world.Create("Session").AddComponent<AccountControl>();
    WindowCanvasControl::Install();
    world.Step();
  }

  // Steps frames until `done` holds; fails the test after 10 s of real time (a reply that never came).
  void Await(const std::function<bool()>& done, const char* what) {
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

  void LogIn() {
    bool finished = false;
    bool failed = false;
    account->Login([&] { finished = true; }, [&] { failed = true; });
    Await([&] { return finished || failed; }, "the login");
    ASSERT_TRUE(finished);
    ASSERT_NE(account->user, nullptr);
  }

  engine::testing::TestWorld world;
  DevServer server;
  SceneManager* scenes = nullptr;
  AccountControl* account = nullptr;
};

}  // namespace qylvane::testing
