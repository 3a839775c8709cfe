// The remote configuration chain that the platform SDK runs for `GetConfig`: the review file (review
// builds only), the public review file, then the server configuration from the game server, falling
// back once to the static backup file, and the decision on it. It keeps what each step loaded, which
// the SDK reads for its review mode, resource address and resource version.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/config/public_review_config.h"
#include "online/config/review_config.h"
#include "online/config/server_config.h"
#include "online/config/version_config.h"
#include "online/request/game_server_settings.h"
#include "online/sdk/sdk_get_config_result.h"
#include "online/sdk/sdk_optional_interfaces.h"

namespace qylvane {

class RemoteConfig {
 public:
  using Callback = std::function<void(const SDKGetConfigResult&)>;

  struct Options {
    std::string configHost;
    std::string backupConfigPath;
    std::string reviewConfigPath;
    std::string publicReviewConfigPath;
    std::string configUpdatePath;
    double timeoutSeconds = 10;
    // Whether the review file is fetched at all; release builds never load review credentials.
    bool reviewBuild = ReviewBuild();
    std::string appVersion;
    int platformId = VersionConfig::CurrentPlatformId();
    // The game-server address of a path and the headers of the game-server request, asked once the
    // review file has loaded (so they already follow the review mode). Unset: the facade's
    // BuildHttpUrl and GetRequestHeaders, that is, the registered SDK's.
    std::function<std::string(const std::string& path)> buildHttpUrl;
    std::function<RequestHeaders()> requestHeaders;

    // The addresses from the client settings; the rest keeps its defaults.
    static Options FromSettings(const GameServerSettings& settings);
  };

  explicit RemoteConfig(Options options);
  ~RemoteConfig();
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  // Whether this build was made as a review build (the build setting QV_REVIEW_BUILD).
  static bool ReviewBuild();

  // The whole chain; `callback` runs exactly once on the main thread, unless the app version cannot be
  // read (then the facade's internal-error exit ends the app) or this object is destroyed first.
  void GetConfig(Callback callback);
  // The server-configuration step alone (with the one fall-back to the backup file when
  // `useBackupAddress` is false).
  void GetServerConfig(Callback callback, bool useBackupAddress);
  // The decision on the loaded server configuration, at once.
  void CheckConfig(const Callback& callback);

  const std::optional<ReviewConfig>& reviewConfig() const;
  const std::optional<PublicReviewConfig>& publicReviewConfig() const;
  const std::optional<ServerConfig>& serverConfig() const;
  // The record that matched this build.
  const std::optional<VersionConfig>& config() const;
  const std::optional<std::string>& resourceVersion() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace qylvane
