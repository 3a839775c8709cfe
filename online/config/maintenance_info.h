// A maintenance notice of the remote configuration, for the whole service or for one build: the time
// text and the notice in each language the game ships.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/text/system_language.h"
#include "engine/text/json_field.h"

namespace qylvane {

struct MaintenanceInfo {
  std::optional<std::string> time;
  std::optional<std::string> zhHans;
  std::optional<std::string> zhHant;
  std::optional<std::string> en;
  std::optional<std::string> ja;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("time", &MaintenanceInfo::time),
                             engine::Field("zhHans", &MaintenanceInfo::zhHans),
                             engine::Field("zhHant", &MaintenanceInfo::zhHant),
                             engine::Field("en", &MaintenanceInfo::en), engine::Field("ja", &MaintenanceInfo::ja));
  }

  // Present and carrying its English text.
  static bool IsUnderMaintenance(const std::optional<MaintenanceInfo>& info);

  // The text for `language` (Chinese and simplified Chinese: zhHans, traditional: zhHant, Japanese: ja,
  // any other: en) with every "{TIME}" replaced by `time` (removed without one). A missing text gives
  // the empty notice. The notice stops at kNoticeLimit bytes (at a character boundary): a file with
  // many marks and a long time text would otherwise grow without bound.
  std::string Notice(SystemLanguage language) const;

  static constexpr size_t kNoticeLimit = 64 * 1024;
};

}  // namespace qylvane
