// A score record of the after-play family that no command sends; kept for its stored form.
#pragma once

#include <cstdint>
#include <string>

#include "engine/text/json_field.h"

namespace qylvane {

// Holds the figures of one score record and the table that ties each of them to its JSON name. It
// is plain data: nothing here checks a range or relates one figure to another.
struct Param_Score {
  std::string trackAssetId;
  std::string difficultyClassName;
  int32_t score = 0;
  float completeRate = 0.0f;
  int32_t maxPerfect = 0;
  int32_t perfect = 0;
  int32_t miss = 0;
  int32_t bad = 0;
  int32_t comboScore = 0;
  float leftHp = 0.0f;

  // The quoted names are the stored form; renaming one cuts the tie to records already written,
  // while renaming only the member does not.
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("trackAssetId", &Param_Score::trackAssetId),
        engine::Field("difficultyClassName", &Param_Score::difficultyClassName),
        engine::Field("score", &Param_Score::score), engine::Field("completeRate", &Param_Score::completeRate),
        engine::Field("maxPerfect", &Param_Score::maxPerfect), engine::Field("perfect", &Param_Score::perfect),
        engine::Field("miss", &Param_Score::miss), engine::Field("bad", &Param_Score::bad),
        engine::Field("comboScore", &Param_Score::comboScore), engine::Field("leftHp", &Param_Score::leftHp));
  }
};

}  // namespace qylvane
