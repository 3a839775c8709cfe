// A runtime whose preferences file lives in a temporary directory of its own, with a restart that
// reads the same file in a new runtime, as the next run of the program would, and a run on the same
// file in a child process that is killed (SIGKILL) the moment its work is done.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/runtime.h"
#include "engine/platform/preferences.h"
#include "engine/testing/killed_child.h"

namespace qylvane::testing {

class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("store-" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Start();
  }
  void TearDown() override {
    runtime_.reset();
    std::filesystem::remove_all(dir_);
  }

  void Restart() {
    runtime_.reset();
    Start();
  }

  // Runs `work` in a child process with a runtime of its own on this fixture's file, then kills it.
  engine::Result<void> RunThenKill(const std::function<void()>& work) {
    const std::filesystem::path file = File();
    return engine::testing::RunThenKill([&] {
      // Never destroyed: the kill ends the process with the runtime still live, as a crash would.
      auto* runtime = new engine::Runtime;
      runtime->log().SetStderr(false);
      runtime->Get<engine::Preferences>().SetPath(file);
      work();
    });
  }

  engine::Preferences& Prefs() { return engine::Runtime::Current().Get<engine::Preferences>(); }
  std::filesystem::path File() const { return dir_ / "preferences.json"; }
  std::string FileText() const {
    std::ifstream in(File(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void Drain() { engine::Runtime::Current().mainThread().Drain(); }

  std::shared_ptr<engine::CapturingLogSink> log = std::make_shared<engine::CapturingLogSink>();

 private:
  void Start() {
    runtime_ = std::make_unique<engine::Runtime>();
    runtime_->log().SetStderr(false);
    runtime_->log().AddSink(log);
    Prefs().SetPath(File());
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace qylvane::testing
