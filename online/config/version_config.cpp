/*
 * Fixes the platform id at compile time and tests whether a published record applies to an app
 * version and platform.
 */
#include "online/config/version_config.h"

namespace qylvane {

int VersionConfig::CurrentPlatformId() {
#if defined(__ANDROID__)
  return 11;
#elif defined(__APPLE__) && defined(__ENVIRONMENT_IPHONE_OS_VERSION_MIN_REQUIRED__)
  return 8;
#else
  return 0;
#endif
}

bool VersionConfig::IsMatched(std::string_view appVersion, int platformId) const {
  if (!version || *version != appVersion) return false;
  if (!platform) return true;
  const std::string wanted = std::to_string(platformId);
  std::string_view items = *platform;
  while (true) {
    const size_t comma = items.find(',');
    // Whole items are compared: in "8,11" the id 11 matches the second item, and the id 1 matches
    // none.
    if (items.substr(0, comma) == wanted) return true;
    if (comma == std::string_view::npos) return false;
    items.remove_prefix(comma + 1);
  }
}

}  // namespace qylvane
