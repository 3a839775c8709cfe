// The challenge levels of the user record, in server order, grouped in series, with lookups by id and
// series and the short titles ("Challenge 2", "Topic 1") that the challenge screens show.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue/challenge_level_info.h"

namespace qylvane {

class ChallengeLevelTable {
 public:
  static constexpr const char* kChallengeTitleKey = "challenge.title";
  static constexpr const char* kTopicTitleKey = "challenge.object";

  // Keeps the very list of the user record, so that the table and the record see one list.
  explicit ChallengeLevelTable(std::shared_ptr<std::vector<ChallengeLevelInfo>> levels);
  explicit ChallengeLevelTable(std::vector<ChallengeLevelInfo> levels);

  const std::vector<ChallengeLevelInfo>& challengeLevelInfos() const { return *challengeLevelInfos_; }
  const std::shared_ptr<std::vector<ChallengeLevelInfo>>& sharedList() const { return challengeLevelInfos_; }
  // The number of distinct series, counted when the table was made.
  int32_t SeriesCount() const { return seriesCount_; }

  std::vector<ChallengeLevelInfo> GetLevelsBySeries(int32_t series) const;
  const ChallengeLevelInfo* GetLevelById(int32_t id) const;
  // The "challenge.title" text (type 1) or "challenge.object" text (other types), a space, and the
  // level's ordinal among the levels of its kind in table order. The empty text, with an error in the
  // log, for an id that is not in the table.
  std::string GetLitTitle(int32_t id) const;

 private:
  std::shared_ptr<std::vector<ChallengeLevelInfo>> challengeLevelInfos_;
  int32_t seriesCount_ = 0;
};

}  // namespace qylvane
