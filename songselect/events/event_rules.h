// The special events' rules, without their scenes: which processors a rebuild makes, the stars a
// chart's best rate is worth, when the star-total event may unlock its track, and which stage the
// staged disc event shows.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/level.h"
#include "core/catalogue/special_level_info.h"
#include "online/server/command_results.h"

namespace qylvane {

// One processor a rebuild makes: its disc, its track and its template's key.
struct PlannedEvent {
  std::string discName;
  std::shared_ptr<Level> level;
  std::string processorKey;
};

// The rebuild: every disc gets an entry (possibly empty); a special level names a known disc and a
// position on it (hidden levels included) whose track is still locked. A position below 0 or past the
// disc's last level is skipped, as is an unknown disc.
struct EventPlan {
  std::map<std::string, std::vector<PlannedEvent>> byDisc;
  static EventPlan Build(const std::vector<std::pair<std::string, std::vector<std::shared_ptr<Level>>>>& discs,
                         const std::vector<SpecialLevelInfo>& specialLevels,
                         const std::function<bool(const std::string& trackId)>& unlocked);
};

// The stars one chart is worth from its best completion rate (percent, 0 to 120).
int32_t LocalStars(float completeRate);
// The stars of every difficulty of every level.
int32_t LocalStarTotal(const std::vector<std::shared_ptr<Level>>& levels);

// allStar / maxStar in real division; a required total of 0 or less counts as reached.
float StarProgress(int32_t allStar, int32_t maxStar);

// The star-total event unlocks its track only on the server's settling reply (onlyCheck false) that
// reports the total reached.
bool SettledUnlock(bool onlyCheck, const std::optional<SpecialEventResult>& reply);

// The staged disc event needs the disc's 37th visible track owned.
inline constexpr size_t kStageTrackIndex = 36;
bool StageEventOpen(const std::vector<std::shared_ptr<Level>>& visibleLevels,
                    const std::function<bool(const std::string& trackId)>& unlocked);

// The staged disc event's stage: the progress stage short of the total, else the play stage.
struct StageChoice {
  enum class Kind { Progress, Play };
  Kind kind = Kind::Progress;
  float progress = 0;
  // The progress stage's background: which quarter the progress lies in.
  int32_t background = 0;
  // The go-down button stands only on the progress stage.
  bool goDown = true;
  static StageChoice For(int32_t allStar, int32_t maxStar);
};

// The progress bar's sprite for `progress` of `count` sprites (-1 without sprites).
int32_t ProgressSprite(int32_t count, float progress);
// The event level's difficulty preselected by the last difficulty class: 1 for "IN" or "AT", else 0.
int32_t StageDifficulty(std::string_view lastDifficultyClass);

}  // namespace qylvane
