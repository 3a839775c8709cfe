/*
 * Tells whether a newcomer still has to pass the final challenge level, by searching the progress
 * list.
 */
#include "songselect/challenge/first_batch_gate.h"

namespace qylvane {

bool FirstBatchGate::Gated(int32_t userBatch, const std::vector<ChallengeProgressItem>& progress) {
  if (userBatch != kNewcomerBatch) return false;
  for (const ChallengeProgressItem& item : progress)
    if (item.levelId == kFinalLevelId && item.passed) return false;
  // An empty list, or a final level entered but not passed, keeps the gate closed.
  return true;
}

}  // namespace qylvane
