// The player's best result on one track and difficulty class, as the user record carries it and as
// each difficulty of the level model keeps it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

struct BestScore {
  // "track." + level id from the server; the level id once applied to the level model.
  std::string trackAssetId;
  std::string difficultyClassName;
  int32_t score = 0;
  // Percent, 0..120.
  float completeRate = 0.0f;
  bool isFullCombo = false;
  bool isClear = false;

  bool operator==(const BestScore&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("trackAssetId", &BestScore::trackAssetId),
        engine::Field("difficultyClassName", &BestScore::difficultyClassName),
        engine::Field("score", &BestScore::score), engine::Field("completeRate", &BestScore::completeRate),
        engine::Field("isFullCombo", &BestScore::isFullCombo), engine::Field("isClear", &BestScore::isClear));
  }
};

}  // namespace qylvane
