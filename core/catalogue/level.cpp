/*
 * Merges play results into a level's difficulties and derives from them, from the catalogue mark
 * and from the save data what the level shows as open or new.
 */
#include "core/catalogue/level.h"

#include "core/catalogue/level_user_hooks.h"
#include "core/save/save_management.h"

namespace qylvane {

int Level::SetBestScore(const BestScore& score) {
  int flags = 0;
  for (const auto& difference : chartInfos) {
    if (difference->chartInfo->level != score.difficultyClassName) continue;
    BestScore& best = difference->bestScore;
    // Each value is merged on its own, so the stored best can combine the score of one play with
    // the full combo of another.
    if (score.score > best.score) {
      best.score = score.score;
      flags |= kScoreOrClearImproved;
    }
    if (score.isFullCombo && !best.isFullCombo) {
      best.isFullCombo = true;
      flags |= kScoreOrClearImproved;
    }
    if (score.isClear && !best.isClear) {
      best.isClear = true;
      flags |= kScoreOrClearImproved;
    }
    // The margin keeps float noise from counting as progress: 98.5 against a stored 98.5 sets no
    // flag.
    if (score.completeRate - 0.000001f > best.completeRate) {
      best.completeRate = score.completeRate;
      flags |= kRateImproved;
    }
  }
  return flags;
}

bool Level::CheckIfHarderDifficultyUnlocked() const {
  if (chartInfos.size() < 3) return false;
  // The bound sits just under 110 so that a rate rounded slightly below it still counts.
  if (chartInfos[1]->bestScore.completeRate >= 109.99995f) return true;
  for (size_t i = 2; i < chartInfos.size(); ++i) {
    if (chartInfos[i]->bestScore.isClear) return true;
  }
  return false;
}

bool Level::CheckIfNewLevel() const {
  if (!levelInfo || !levelInfo->isNewLevel) return false;
  return !SaveManagement::Current().HasKey(SaveManagement::NewSongOpenedKey(id, LevelUserHooks::Current().UserId()));
}

}  // namespace qylvane
