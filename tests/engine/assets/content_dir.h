// A throw-away content directory for asset tests: files written on demand, removed with the fixture.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::testing_assets {

class ContentDir {
 public:
  ContentDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() / ("qv_assets_" + std::string(info->test_suite_name()) + "_" +
                                                      info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "content");
  }
  ~ContentDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // The content directory; its parent holds files that must stay out of reach.
  std::filesystem::path dir() const { return root_ / "content"; }
  std::filesystem::path outside() const { return root_; }

  void Write(const std::filesystem::path& path, const std::string& bytes) const {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  void WriteContent(const std::string& relative, const std::string& bytes) const { Write(dir() / relative, bytes); }

 private:
  std::filesystem::path root_;
};

}  // namespace engine::testing_assets
