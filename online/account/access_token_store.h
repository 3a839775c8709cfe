// Where the account's access token is kept: a credential, so never in the plain preferences. A runtime
// service holds the store in use; on the desktop it is a file in the user's config directory that only
// the user may read (0600), tests install `MemoryAccessTokenStore`. A token still found in the plain
// preferences under "AccessToken" (an older build kept it there) is moved into the store on first use.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/result.h"

namespace qylvane::account {

class AccessTokenStore {
 public:
  virtual ~AccessTokenStore() = default;
  virtual std::optional<std::string> Get() = 0;
  virtual engine::Result<void> Set(const std::string& token) = 0;
  virtual void Delete() = 0;

  // The store in use, after moving a token left in the plain preferences into it.
  static AccessTokenStore& Current();
  // Replaces the store in use (tests); the move from the preferences runs again on next use.
  static void Install(std::unique_ptr<AccessTokenStore> store);
};

class FileAccessTokenStore : public AccessTokenStore {
 public:
  static constexpr const char* kFileName = "access_token";

  explicit FileAccessTokenStore(std::filesystem::path file) : file_(std::move(file)) {}
  std::optional<std::string> Get() override;
  // Written to a fresh 0600 file that replaces the old one, so the token is never readable by others.
  engine::Result<void> Set(const std::string& token) override;
  void Delete() override;
  const std::filesystem::path& path() const { return file_; }

 private:
  std::filesystem::path file_;
};

class MemoryAccessTokenStore : public AccessTokenStore {
 public:
  std::optional<std::string> Get() override { return token_; }
  engine::Result<void> Set(const std::string& token) override {
    token_ = token;
    return {};
  }
  void Delete() override { token_.reset(); }

 private:
  std::optional<std::string> token_;
};

}  // namespace qylvane::account
