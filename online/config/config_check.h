// The decision on a loaded server configuration, as a plain function of the configuration and of this
// build (version text, platform id, language): maintenance, a version too old, no record for this
// build, or success with the matched record and its resource version. An app version that cannot be
// read is no result at all: the caller ends the app.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/text/system_language.h"
#include "online/config/server_config.h"
#include "online/sdk/sdk_get_config_result.h"

namespace qylvane {

struct ConfigCheck {
  struct Build {
    std::string appVersion;
    int platformId = 0;
    SystemLanguage language = SystemLanguage::Unknown;
  };

  // Set unless the app's own version is unreadable.
  std::optional<SDKGetConfigResult> result;
  // The check got as far as looking for this build's record (past maintenance and the versions).
  bool searchedRecords = false;
  // The first record of `configs` that matches this build, when the check got that far.
  std::optional<size_t> matched;
  // The last "/" segment of the matched record's resourceUrl, when the record is usable.
  std::optional<std::string> resourceVersion;

  bool Fatal() const { return !result.has_value(); }

  static ConfigCheck Decide(const ServerConfig& config, const Build& build);
};

}  // namespace qylvane
