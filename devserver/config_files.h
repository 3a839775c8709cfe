// The remote configuration's files as the local server serves them on GET: the static files under
// "/configs/" (from the data folder's "configs" folder, else a fixed default for the backup file) and
// the game server's configuration at "/game/server_api/v1/dis" (and its review twin under
// "/game_test/"). Tests replace any of them, status included, through the dev helper, so that every
// outcome of the client's configuration chain can be served.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace devserver {

struct ConfigFile {
  int status = 200;
  std::string body;
};

class ConfigFiles {
 public:
  // The version that the default configuration publishes: the client's default build version.
  static constexpr const char* kDefaultVersion = "0.1.0";

  explicit ConfigFiles(std::string dataDir) : dataDir_(std::move(dataDir)) {}

  // The origin that the default configuration's resource address names, and whether this server serves
  // the content itself (its address is then origin + "/resources/").
  void SetOrigin(std::string origin, bool servesContent = false) {
    origin_ = std::move(origin);
    servesContent_ = servesContent;
  }

  // What a GET of `path` answers; none when the path is not one of the configuration's.
  std::optional<ConfigFile> Lookup(const std::string& path) const;

  // Serves `file` at `path` from now on (or, when none, goes back to the file or the default). Only
  // paths under "/configs/", "/game/" and "/game_test/" can be set; false for any other.
  bool Set(const std::string& path, std::optional<ConfigFile> file);

  static std::string DefaultServerConfig(const std::string& origin, bool servesContent = false);

 private:
  std::string dataDir_;
  std::string origin_ = "http://127.0.0.1";
  bool servesContent_ = false;
  std::map<std::string, ConfigFile> overrides_;
};

}  // namespace devserver
