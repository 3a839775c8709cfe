/*
 * Answers id and series queries by scanning one shared list from front to back, so list order
 * decides which of two equal ids is found and which number a title carries. The scans read the
 * list anew on each call, while the series count is fixed by the constructor. GetLitTitle builds
 * on GetLevelById and then walks the list again to count.
 */
#include "core/catalogue/challenge_level_table.h"

#include <set>

#include "core/text/multi_language_service.h"
#include "engine/core/log.h"

namespace qylvane {

ChallengeLevelTable::ChallengeLevelTable(std::shared_ptr<std::vector<ChallengeLevelInfo>> levels)
    : challengeLevelInfos_(levels ? std::move(levels) : std::make_shared<std::vector<ChallengeLevelInfo>>()) {
  std::set<int32_t> series;
  for (const ChallengeLevelInfo& level : *challengeLevelInfos_) series.insert(level.series);
  seriesCount_ = static_cast<int32_t>(series.size());
}

ChallengeLevelTable::ChallengeLevelTable(std::vector<ChallengeLevelInfo> levels)
    : ChallengeLevelTable(std::make_shared<std::vector<ChallengeLevelInfo>>(std::move(levels))) {}

std::vector<ChallengeLevelInfo> ChallengeLevelTable::GetLevelsBySeries(int32_t series) const {
  std::vector<ChallengeLevelInfo> found;
  for (const ChallengeLevelInfo& level : *challengeLevelInfos_)
    if (level.series == series) found.push_back(level);
  return found;
}

// The pointer leads into the shared vector, so it dangles once that vector reallocates or is
// destroyed.
const ChallengeLevelInfo* ChallengeLevelTable::GetLevelById(int32_t id) const {
  for (const ChallengeLevelInfo& level : *challengeLevelInfos_)
    if (level.id == id) return &level;
  return nullptr;
}

std::string ChallengeLevelTable::GetLitTitle(int32_t id) const {
  const ChallengeLevelInfo* level = GetLevelById(id);
  if (!level) {
    engine::Log::Error("No challenge level " + std::to_string(id) + " in the table");
    return {};
  }
  const bool challenge = level->type == ChallengeLevelInfo::kChallengeType;
  int ordinal = 0;
  for (const ChallengeLevelInfo& other : *challengeLevelInfos_) {
    // Comparing two booleans puts all non-challenge types in one group: in the order challenge,
    // other, challenge, other, the fourth level gets 2.
    if ((other.type == ChallengeLevelInfo::kChallengeType) == challenge) ++ordinal;
    if (&other == level) break;
  }
  return MultiLanguageService::GetLocaleText(challenge ? kChallengeTitleKey : kTopicTitleKey) + " " +
         std::to_string(ordinal);
}

}  // namespace qylvane
