/*
 * Compares the level's entry in the old progress with its entry in the reply, by pass state alone.
 */
#include "songselect/challenge/challenge_progress_change.h"

#include "songselect/challenge/challenge_card_fill.h"

namespace qylvane {

bool ChallengeProgressChange::Changed(const std::vector<ChallengeProgressItem>& old,
                                      const AfterPlayInChallengeResult& reply) {
  const std::optional<ChallengeProgressItem> now = ChallengeCardFill::ProgressOf(reply.levelId, reply.progress);
  if (!now) return false;
  const std::optional<ChallengeProgressItem> before = ChallengeCardFill::ProgressOf(reply.levelId, old);
  // A first entry counts as a change even when it is not passed; passed before and after does not.
  return !before || before->passed != now->passed;
}

}  // namespace qylvane
