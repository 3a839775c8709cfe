/*
 * Decides in a fixed order, returning at the first check that settles the result: service
 * maintenance, the two versions, the record for this build, then that record's own state. The
 * fields of ConfigCheck fill up along the way, so they also show how far the check got.
 */
#include "online/config/config_check.h"

#include "online/sdk/game_version.h"

namespace qylvane {

ConfigCheck ConfigCheck::Decide(const ServerConfig& config, const Build& build) {
  ConfigCheck check;
  // Service maintenance comes first: it wins even over an unusable configuration or app version.
  if (MaintenanceInfo::IsUnderMaintenance(config.maintenanceInfo)) {
    check.result = SDKGetConfigResult::UnderMaintenance(config.maintenanceInfo->Notice(build.language));
    return check;
  }
  GameVersion appVersion;
  // Returns with no result set, which is what Fatal reports.
  if (!GameVersion::TryParse(build.appVersion, appVersion)) return check;
  GameVersion minimalVersion;
  if (!config.minimalVersion || !GameVersion::TryParse(*config.minimalVersion, minimalVersion)) {
    check.result = SDKGetConfigResult::ContentParseFailed();
    return check;
  }
  if (!appVersion.IsEqualsOrNewerThan(minimalVersion)) {
    check.result = SDKGetConfigResult::VersionTooLow();
    return check;
  }
  check.searchedRecords = true;
  for (size_t i = 0; i < config.configs.size(); ++i) {
    if (config.configs[i].IsMatched(build.appVersion, build.platformId)) {
      check.matched = i;
      break;
    }
  }
  if (!check.matched) {
    check.result = SDKGetConfigResult::NoValidConfig();
    return check;
  }
  const VersionConfig& matched = config.configs[*check.matched];
  // An expired record gives the same result as an old app; matched is set by now but
  // resourceVersion is not.
  if (matched.expired) {
    check.result = SDKGetConfigResult::VersionTooLow();
    return check;
  }
  const std::string url = matched.resourceUrl.value_or("");
  const size_t slash = url.rfind('/');
  // "a/b/r12" gives "r12", a text without a slash is taken whole, and a trailing slash gives an
  // empty version.
  check.resourceVersion = slash == std::string::npos ? url : url.substr(slash + 1);
  // Maintenance of this one build is tested last, so resourceVersion is filled in even then.
  check.result = MaintenanceInfo::IsUnderMaintenance(matched.maintenanceInfo)
                     ? SDKGetConfigResult::UnderMaintenance(matched.maintenanceInfo->Notice(build.language))
                     : SDKGetConfigResult::Success();
  return check;
}

}  // namespace qylvane
