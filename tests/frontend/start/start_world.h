// The start screen against the local game server serving content: the game booted with the server's
// settings and the desktop SDK (its player's token, the server's resource address), downloaded content
// cached in a folder of the test, and steps that wait with real time for the server.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "frontend/start/game_start.h"
#include "frontend/start/game_start_template.h"
#include "tests/frontend/support/front_world.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"

namespace qylvane::testing {

inline DesktopSDK::Settings DesktopOf(const DevServer& server) {
  DesktopSDK::Settings sdk;
  sdk.serverUrl = server.Url();
  sdk.token = server.ClientConfig().token;
  sdk.resourceUrl = server.Url() + "/resources/";
  return sdk;
}

// A folder of the test, removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("qv_start_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class StartWorld {
 public:
  StartWorld(const DevServer& server, const std::filesystem::path& cache)
      : w(true, SettingsOf(server.ClientConfig()), DesktopOf(server)) {
    const auto installed = GameStart::InstallRemoteContent(cache);
    EXPECT_TRUE(installed.ok()) << (installed.ok() ? "" : installed.error());
  }

  GameStart* Enter() {
    EXPECT_TRUE(engine::SceneLoader::Current().LoadScene(GameStart::kSceneName));
    w.world.Step();
    return GameStart::instance();
  }

  // Steps frames until `done` holds, with a little real time for the server between them.
  bool Await(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(120)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      w.world.Step();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }

  static GameStartNowBarControl& Bar() { return *GameStart::instance()->nowBarControl; }
  static std::string Status() { return Bar().statusText->text(); }

  // Waits for the prompt and confirms the download.
  bool ConfirmDownload() {
    if (!Await([] { return Bar().state() == 1; })) return false;
    w.world.StepFor(0.9);  // the move-forward animation holds touch for 0.8 s
    return w.Tap("GameStart/NowBar/Confirm/Download");
  }

  FrontWorld w;
};

}  // namespace qylvane::testing
