/*
 * Decides the special events' outcomes from plain values, with ownership passed in as a callback,
 * so nothing here touches a scene. EventPlan::Build picks the processors for a rebuild, LocalStars
 * and LocalStarTotal turn completion rates into stars, and StarProgress feeds the stage choice.
 */
#include "songselect/events/event_rules.h"

#include <algorithm>
#include <cmath>

#include "core/catalogue/level_difference.h"

namespace qylvane {

EventPlan EventPlan::Build(const std::vector<std::pair<std::string, std::vector<std::shared_ptr<Level>>>>& discs,
                           const std::vector<SpecialLevelInfo>& specialLevels,
                           const std::function<bool(const std::string& trackId)>& unlocked) {
  EventPlan plan;
  // The map points into discs, which outlives the call, so the level lists are not copied. If a
  // name occurs twice, emplace keeps the first disc's levels.
  std::map<std::string, const std::vector<std::shared_ptr<Level>>*> levelsOf;
  for (const auto& [name, levels] : discs) {
    plan.byDisc[name];
    levelsOf.emplace(name, &levels);
  }
  for (const SpecialLevelInfo& special : specialLevels) {
    const auto disc = levelsOf.find(special.discName);
    if (disc == levelsOf.end()) continue;
    const auto& levels = *disc->second;
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    if (special.musicIndex < 0 || static_cast<size_t>(special.musicIndex) >= levels.size()) continue;
    const std::shared_ptr<Level>& level = levels[static_cast<size_t>(special.musicIndex)];
    if (!level || unlocked("track." + level->id)) continue;
    plan.byDisc[special.discName].push_back({special.discName, level, special.processerPrefab});
  }
  return plan;
}

// Each started 10 percent short of 120 costs one star: 100 gives 7 - 2 = 5, and 95 is 2.5 steps
// short, rounded up to 3, so 4. Rates of 50 or less give 0.
int32_t LocalStars(float completeRate) {
  if (completeRate > 119.99999f) return 7;
  const auto missing = static_cast<int32_t>(std::ceil((120.0f - completeRate) / 10.0f));
  return std::max(0, 7 - missing);
}

int32_t LocalStarTotal(const std::vector<std::shared_ptr<Level>>& levels) {
  int32_t total = 0;
  for (const auto& level : levels) {
    if (!level) continue;
    for (const auto& chart : level->chartInfos)
      if (chart) total += LocalStars(chart->bestScore.completeRate);
  }
  return total;
}

// The result is not capped: 50 of 40 stars gives 1.25.
float StarProgress(int32_t allStar, int32_t maxStar) {
  if (maxStar <= 0) return 1.0f;
  return static_cast<float>(allStar) / static_cast<float>(maxStar);
}

bool SettledUnlock(bool onlyCheck, const std::optional<SpecialEventResult>& reply) {
  return !onlyCheck && reply && reply->allStar >= reply->maxStar;
}

bool StageEventOpen(const std::vector<std::shared_ptr<Level>>& visibleLevels,
                    const std::function<bool(const std::string& trackId)>& unlocked) {
  if (visibleLevels.size() <= kStageTrackIndex || !visibleLevels[kStageTrackIndex]) return false;
  return unlocked("track." + visibleLevels[kStageTrackIndex]->id);
}

StageChoice StageChoice::For(int32_t allStar, int32_t maxStar) {
  StageChoice choice;
  choice.progress = StarProgress(allStar, maxStar);
  choice.kind = allStar < maxStar ? Kind::Progress : Kind::Play;
  choice.goDown = choice.kind == Kind::Progress;
  const float p = choice.progress;
  // Each quarter includes its lower bound: 12 of 40 is 0.3 and picks 1, while 30 of 40 is exactly
  // 0.75 and picks 3.
  choice.background = p < 0.25f ? 0 : p < 0.5f ? 1 : p < 0.75f ? 2 : 3;
  return choice;
}

int32_t ProgressSprite(int32_t count, float progress) {
  if (count <= 0) return -1;
  const auto index = static_cast<int32_t>(std::floor(static_cast<float>(count) * progress));
  // Full progress would index one past the end: 5 sprites at 1.0 give 5, clamped to 4.
  return std::clamp(index, 0, count - 1);
}

int32_t StageDifficulty(std::string_view lastDifficultyClass) {
  return lastDifficultyClass == "IN" || lastDifficultyClass == "AT" ? 1 : 0;
}

}  // namespace qylvane
