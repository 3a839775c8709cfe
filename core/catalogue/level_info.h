// The catalogue's record of one level (track): which music, illustration, charts and disc it uses, and
// how the song selection presents it. The level's item id is "track." + id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/json_field.h"

namespace qylvane {

struct LevelInfo {
  // The mark of a level the signed-in user may not see yet.
  static constexpr int32_t kHidden = -1;

  std::string id;
  std::string musicId;
  std::string illustrationId;
  // Chart ids in difficulty order, the easiest first.
  std::vector<std::string> chartIds;
  int32_t appearType = 0;
  std::string discName;
  int32_t seriesIndex = -1;
  bool isNewLevel = false;

  std::string TrackItemId() const { return "track." + id; }

  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("id", &LevelInfo::id), engine::Field("musicId", &LevelInfo::musicId),
        engine::Field("illustrationId", &LevelInfo::illustrationId), engine::Field("chartIds", &LevelInfo::chartIds),
        engine::Field("appearType", &LevelInfo::appearType), engine::Field("discName", &LevelInfo::discName),
        engine::Field("seriesIndex", &LevelInfo::seriesIndex), engine::Field("isNewLevel", &LevelInfo::isNewLevel));
  }
};

}  // namespace qylvane
