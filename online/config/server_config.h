// The server configuration: one record per published build, the oldest app version still allowed and
// the whole service's maintenance notice. Read from the game server or from the static backup file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/result.h"
#include "engine/text/json_field.h"
#include "online/config/maintenance_info.h"
#include "online/config/version_config.h"

namespace qylvane {

struct ServerConfig {
  std::vector<VersionConfig> configs;
  // major.minor.patch
  std::optional<std::string> minimalVersion;
  std::optional<MaintenanceInfo> maintenanceInfo;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("configs", &ServerConfig::configs),
                             engine::Field("minimalVersion", &ServerConfig::minimalVersion),
                             engine::Field("maintenanceInfo", &ServerConfig::maintenanceInfo));
  }

  // Any text: a record, or a refusal naming the fault (not JSON, not an object, a field of the wrong
  // type).
  static engine::Result<ServerConfig> Read(std::string_view text);
};

}  // namespace qylvane
