// A track that a server answer unlocks.
#pragma once

#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct NewLevelInfo {
  // "track." + level id.
  std::string trackAssetId;
  std::string level;

  bool operator==(const NewLevelInfo&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("trackAssetId", &NewLevelInfo::trackAssetId),
                             engine::Field("level", &NewLevelInfo::level));
  }
};

}  // namespace qylvane
