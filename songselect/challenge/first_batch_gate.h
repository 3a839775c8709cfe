// The newcomers' gate: players of batch 2 see only the challenge page of the main menu, and the
// challenge screen its final hint, until they have passed the final challenge level. What it reads is
// the progress list, the user record's at start-up or the challenge data's after an upload.
#pragma once

#include <cstdint>
#include <vector>

#include "core/catalogue/challenge_progress_item.h"

namespace qylvane {

class FirstBatchGate {
 public:
  static constexpr int32_t kNewcomerBatch = 2;
  static constexpr int32_t kFinalLevelId = 1008;
  // The main menu's pages that the gate hides: the start and the collections.
  static constexpr int32_t kGatedPages[] = {0, 1};

  static bool Gated(int32_t userBatch, const std::vector<ChallengeProgressItem>& progress);
};

}  // namespace qylvane
