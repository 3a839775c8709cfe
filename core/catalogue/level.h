// One track of the level model: its catalogue record, music, illustration and difficulties with the
// player's best results. Shared by every screen; the catalogue load makes one per catalogue level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/illustration_info.h"
#include "core/catalogue/level_difference.h"
#include "core/catalogue/level_info.h"
#include "core/catalogue/music_info.h"
#include "core/save/best_score.h"

namespace qylvane {

class Level {
 public:
  // SetBestScore's flags.
  static constexpr int kScoreOrClearImproved = 1;
  static constexpr int kRateImproved = 2;

  std::string id;
  // Never null in a loaded model; the catalogue's own record, so marks written to it show everywhere.
  std::shared_ptr<LevelInfo> levelInfo;
  // Null when the catalogue lists no such record.
  std::shared_ptr<MusicInfo> musicInfo;
  std::shared_ptr<IllustrationInfo> illustrationInfo;
  // In difficulty order, the easiest first.
  std::vector<std::shared_ptr<LevelDifference>> chartInfos;
  int32_t appearType = 0;

  // Merges a result into every difficulty of its class; never lowers a value. Returns
  // kScoreOrClearImproved when score, full combo or clear improved, plus kRateImproved when the rate
  // did (by more than 0.000001).
  int SetBestScore(const BestScore& score);

  // Harder difficulties open once the second difficulty was completed at 110 % or any difficulty from
  // the third on was cleared; a level with fewer than three difficulties never opens them.
  bool CheckIfHarderDifficultyUnlocked() const;

  // Presented as new: the catalogue says so and the signed-in user has not opened it yet.
  bool CheckIfNewLevel() const;
};

}  // namespace qylvane
