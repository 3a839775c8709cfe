/*
 * Maps a class name to one of three fixed rows of windows, each row narrower than the one before.
 */
#include "gameplay/judge/in_level_settings.h"

namespace qylvane {

const std::vector<JudgeData>& InLevelSettings::JudgeDataList() {
  // Values fill JudgeData by position, so their order must follow its fields: `judgeTime` first,
  // `badTime` last.
  static const std::vector<JudgeData> kList{
      {0.14f, 0.18f, 0.07f, 0.2f},
      {0.115f, 0.145f, 0.06f, 0.17f},
      {0.09f, 0.11f, 0.05f, 0.125f},
  };
  return kList;
}

size_t InLevelSettings::JudgeDataIndex(std::string_view difficultyClassName) {
  if (difficultyClassName == "EZ") return 0;
  if (difficultyClassName == "HD") return 1;
  return 2;
}

}  // namespace qylvane
