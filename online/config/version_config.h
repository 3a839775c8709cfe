// One published build in the remote configuration: which app version and platforms it is for, whether
// it may still be used, where its game resources are, and its own maintenance notice.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/text/json_field.h"
#include "online/config/maintenance_info.h"

namespace qylvane {

struct VersionConfig {
  std::optional<std::string> version;
  // Comma-separated decimal platform ids; none: every platform.
  std::optional<std::string> platform;
  bool expired = false;
  std::optional<std::string> resourceUrl;
  std::optional<MaintenanceInfo> maintenanceInfo;

  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("version", &VersionConfig::version), engine::Field("platform", &VersionConfig::platform),
        engine::Field("expired", &VersionConfig::expired), engine::Field("resourceUrl", &VersionConfig::resourceUrl),
        engine::Field("maintenanceInfo", &VersionConfig::maintenanceInfo));
  }

  // This device's platform id: 11 on Android, 8 on iOS. The desktop has no published id; its 0 is
  // matched only by records for every platform.
  static int CurrentPlatformId();

  // `version` is exactly `appVersion`, and `platform` is missing or one of its items (untrimmed) is the
  // decimal text of `platformId`.
  bool IsMatched(std::string_view appVersion, int platformId) const;
};

}  // namespace qylvane
