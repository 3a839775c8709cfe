// The level model on the app root: every level by id and by serial, the discs, and the catalogue
// queries of the screens. Filled at each catalogue load (AssetManager), then given the player's best
// results (LoadScoreInfo).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/catalogue/disc_info.h"
#include "core/catalogue/disc_meta_info.h"
#include "core/catalogue/level.h"
#include "engine/core/behaviour.h"

namespace qylvane {

class LevelControl : public engine::Behaviour {
 public:
  // Replaces the level model: `levels` in catalogue order, `serials` by level id (1 for the first
  // catalogue level). Of levels sharing an id the first is kept and the others are logged.
  void SetLevelControl(std::vector<std::shared_ptr<Level>> levels, std::map<std::string, int32_t> serials);
  void SetDiscs(std::vector<DiscMetaInfo> discs);

  // Applies the signed-in user's best results: strips "track." from each record's trackAssetId (in the
  // user record) and merges it into the level of that id.
  void LoadScoreInfo();

  std::vector<std::string> GetAllLevelId() const;
  const std::vector<std::shared_ptr<Level>>& GetAllLevel() const { return levels_; }
  // Null for an empty id or one outside the catalogue.
  std::shared_ptr<Level> GetLevelById(const std::string& id) const;
  // -1 for an id outside the catalogue.
  int32_t GetLevelSerialById(const std::string& id) const;
  // New disc objects in catalogue order, each with its levels; without `includeHidden`, hidden levels
  // the user has not unlocked go to HiddenLevels. A level naming no known disc is logged and left out.
  std::vector<std::shared_ptr<DiscInfo>> GetAllDiscs(bool includeHidden) const;

 private:
  std::vector<std::shared_ptr<Level>> levels_;
  std::unordered_map<std::string, std::shared_ptr<Level>> levelInfoMap_;
  std::map<std::string, int32_t> levelSerialMap_;
  std::vector<DiscMetaInfo> discs_;
};

}  // namespace qylvane
