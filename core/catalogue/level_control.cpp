/*
 * Holds the level model in a list for catalogue order and in a map for lookups by id, both sharing
 * the same Level objects. SetLevelControl must run before LoadScoreInfo, which finds its targets
 * through the map and writes the results into those shared objects. GetAllDiscs combines the
 * stored disc records with the levels and the user's unlocks into fresh objects on each call, so
 * its results don't follow later changes of the model.
 */
#include "core/catalogue/level_control.h"

#include <utility>

#include "core/catalogue/level_user_hooks.h"
#include "engine/core/log.h"

namespace qylvane {

void LevelControl::SetLevelControl(std::vector<std::shared_ptr<Level>> levels, std::map<std::string, int32_t> serials) {
  levels_.clear();
  levelInfoMap_.clear();
  for (auto& level : levels) {
    if (!level) continue;
    // The map takes its own shared reference here, which leaves `level` intact for the warning and
    // for the move into the list below.
    if (!levelInfoMap_.emplace(level->id, level).second) {
      engine::Log::Warning("Duplicate level id " + level->id + " ignored");
      continue;
    }
    levels_.push_back(std::move(level));
  }
  levelSerialMap_ = std::move(serials);
}

void LevelControl::SetDiscs(std::vector<DiscMetaInfo> discs) { discs_ = std::move(discs); }

void LevelControl::LoadScoreInfo() {
  std::vector<BestScore>* myBest = LevelUserHooks::Current().MyBest();
  if (!myBest) return;
  static constexpr std::string_view kTrackPrefix = "track.";
  for (BestScore& best : *myBest) {
    std::string& id = best.trackAssetId;
    // After an erase the rest of the text shifts down to `at`, so the search resumes there:
    // "track.track.a" becomes "a".
    for (size_t at = id.find(kTrackPrefix); at != std::string::npos; at = id.find(kTrackPrefix, at)) {
      id.erase(at, kTrackPrefix.size());
    }
    // Merging only raises values, so applying the same record again changes nothing. A record
    // whose id matches no level is skipped.
    if (auto level = GetLevelById(id)) level->SetBestScore(best);
  }
}

std::vector<std::string> LevelControl::GetAllLevelId() const {
  std::vector<std::string> ids;
  ids.reserve(levels_.size());
  for (const auto& level : levels_) ids.push_back(level->id);
  return ids;
}

std::shared_ptr<Level> LevelControl::GetLevelById(const std::string& id) const {
  if (id.empty()) return nullptr;
  auto it = levelInfoMap_.find(id);
  return it == levelInfoMap_.end() ? nullptr : it->second;
}

int32_t LevelControl::GetLevelSerialById(const std::string& id) const {
  auto it = levelSerialMap_.find(id);
  return it == levelSerialMap_.end() ? -1 : it->second;
}

std::vector<std::shared_ptr<DiscInfo>> LevelControl::GetAllDiscs(bool includeHidden) const {
  std::vector<std::shared_ptr<DiscInfo>> discs;
  std::map<std::string, std::shared_ptr<DiscInfo>> byName;
  for (const DiscMetaInfo& meta : discs_) {
    auto disc = std::make_shared<DiscInfo>(meta);
    discs.push_back(disc);
    // Both containers share one object, so levels added through the name lookup appear in the
    // returned list. When two discs share a name, the later one receives the levels.
    byName[meta.name] = disc;
  }
  const LevelUserHooks& user = LevelUserHooks::Current();
  for (const auto& level : levels_) {
    if (!level->levelInfo) continue;
    const std::string& discName = level->levelInfo->discName;
    auto it = byName.find(discName);
    if (it == byName.end()) {
      engine::Log::Warning("Disc " + discName + " not found");
      continue;
    }
    // Ownership is asked last, and so only for a level marked hidden when hidden ones were not
    // requested.
    const bool hidden = level->levelInfo->appearType == LevelInfo::kHidden && !includeHidden &&
                        !user.TrackUnlocked("track." + level->id);
    (hidden ? it->second->hiddenLevels_ : it->second->levels_).push_back(level);
  }
  return discs;
}

}  // namespace qylvane
