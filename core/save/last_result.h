// The last result of one chart by this player, stored locally as JSON under the chart id + the user id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/text/json_field.h"

namespace qylvane {

struct LastResult {
  static constexpr size_t kJudgeBins = 19;

  float completeRate = 0.0f;
  // The mods' rate factor.
  float completeRateScale = 1.0f;
  int32_t score = 0;
  int32_t maxScore = 0;
  int32_t hit = 0;
  int32_t maxHit = 0;
  int32_t combo = 0;
  int32_t maxCombo = 0;
  int32_t bad = 0;
  int32_t miss = 0;
  int32_t early = 0;
  int32_t late = 0;
  bool isFullCombo = false;
  bool isClear = false;
  bool isModPlay = false;
  // The run's timing histogram.
  std::vector<int32_t> judgeCount = std::vector<int32_t>(kJudgeBins, 0);
  // Local date and time, "yyyy.MM.dd HH:mm:ss".
  std::string dateStr;

  bool operator==(const LastResult&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(
        engine::Field("completeRate", &LastResult::completeRate),
        engine::Field("completeRateScale", &LastResult::completeRateScale), engine::Field("score", &LastResult::score),
        engine::Field("maxScore", &LastResult::maxScore), engine::Field("hit", &LastResult::hit),
        engine::Field("maxHit", &LastResult::maxHit), engine::Field("combo", &LastResult::combo),
        engine::Field("maxCombo", &LastResult::maxCombo), engine::Field("bad", &LastResult::bad),
        engine::Field("miss", &LastResult::miss), engine::Field("early", &LastResult::early),
        engine::Field("late", &LastResult::late), engine::Field("isFullCombo", &LastResult::isFullCombo),
        engine::Field("isClear", &LastResult::isClear), engine::Field("isModPlay", &LastResult::isModPlay),
        engine::Field("judgeCount", &LastResult::judgeCount), engine::Field("dateStr", &LastResult::dateStr));
  }
};

}  // namespace qylvane
