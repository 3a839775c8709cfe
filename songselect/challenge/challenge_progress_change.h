// Whether a challenge upload's reply changed the player's progress on the level it answers: it did
// when the old progress has no entry for the level, or the entry's pass state differs from the
// reply's. A reply that carries no entry for its own level says nothing about it: no change.
#pragma once

#include <vector>

#include "core/catalogue/challenge_progress_item.h"
#include "online/server/command_results.h"

namespace qylvane {

class ChallengeProgressChange {
 public:
  static bool Changed(const std::vector<ChallengeProgressItem>& old, const AfterPlayInChallengeResult& reply);
};

}  // namespace qylvane
