// The judge windows every mode shares, by difficulty class: "EZ", "HD", and every other class name.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "gameplay/judge/judge_data.h"

namespace qylvane {

class InLevelSettings {
 public:
  // Index 0 "EZ", 1 "HD", 2 any other class. Built once, never changed.
  static const std::vector<JudgeData>& JudgeDataList();
  // Exactly "EZ" gives 0, exactly "HD" 1, anything else (case differing too) 2.
  static size_t JudgeDataIndex(std::string_view difficultyClassName);
  static const JudgeData& JudgeDataFor(std::string_view difficultyClassName) {
    return JudgeDataList()[JudgeDataIndex(difficultyClassName)];
  }
};

}  // namespace qylvane
