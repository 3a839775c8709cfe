#include "gameplay/challenge_time_control.h"

namespace qylvane {

// The themes and their transitions are not drawn yet; the builder already calls this at its place.
void ChallengeTimeControl::InstantiateNormalTheme() {}

}  // namespace qylvane
