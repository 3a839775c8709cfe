// What the catalogue load and the level model read of the signed-in user record and of track
// ownership. The session and the payment service install these when they start; until then no user is
// signed in: nothing is hidden, there are no best results, the user id is empty and no track is
// unlocked. A runtime service: `LevelUserHooks::Current()`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/save/best_score.h"

namespace qylvane {

class LevelUserHooks {
 public:
  static LevelUserHooks& Current();

  // The user record's `appearLevels` (item ids of the levels the user may see); null without a user.
  std::function<const std::vector<std::string>*()> appearLevels;
  // The user record's `myBest`, changed in place by LevelControl::LoadScoreInfo; null without a user.
  std::function<std::vector<BestScore>*()> myBest;
  // The user record's `_id`.
  std::function<std::string()> userId;
  // Whether the user owns the track of this item id ("track." + level id).
  std::function<bool(const std::string& trackItemId)> trackUnlocked;

  const std::vector<std::string>* AppearLevels() const { return appearLevels ? appearLevels() : nullptr; }
  std::vector<BestScore>* MyBest() const { return myBest ? myBest() : nullptr; }
  std::string UserId() const { return userId ? userId() : std::string(); }
  bool TrackUnlocked(const std::string& trackItemId) const { return trackUnlocked && trackUnlocked(trackItemId); }
};

}  // namespace qylvane
