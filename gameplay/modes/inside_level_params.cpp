/*
 * Settles which song a run plays and looks up its difficulty record.
 */
#include "gameplay/modes/inside_level_params.h"

#include <utility>

namespace qylvane {

InsideLevelParams::InsideLevelParams(std::string gameplayId, std::shared_ptr<Level> levelInfo,
                                     int32_t selectedDifficulty, InLevel::Chart chart, JudgeData judgeData,
                                     std::optional<std::string> musicId)
    : gameplayId(std::move(gameplayId)),
      levelInfo(std::move(levelInfo)),
      selectedDifficulty(selectedDifficulty),
      chart(std::move(chart)),
      judgeData(judgeData) {
  // A given id wins, even an empty one. The parameter `levelInfo` has been moved from by now, so
  // the member must be read through `this->`.
  if (musicId) {
    this->musicId = std::move(*musicId);
  } else if (this->levelInfo && this->levelInfo->musicInfo) {
    this->musicId = this->levelInfo->musicInfo->id;
  } else if (this->levelInfo && this->levelInfo->levelInfo) {
    this->musicId = this->levelInfo->levelInfo->musicId;
  }
}

std::shared_ptr<LevelDifference> InsideLevelParams::PlayedDifficulty() const {
  // With three charts, indexes 0 to 2 pass; -1 and 3 give null.
  if (!levelInfo || selectedDifficulty < 0 || static_cast<size_t>(selectedDifficulty) >= levelInfo->chartInfos.size()) {
    return nullptr;
  }
  return levelInfo->chartInfos[static_cast<size_t>(selectedDifficulty)];
}

}  // namespace qylvane
