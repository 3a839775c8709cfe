/*
 * Keeps a copy of each hint record in a map ordered by id, rebuilt whole by SetAll and read by
 * Find.
 */
#include "core/catalogue/challenge_level_hints.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace qylvane {

ChallengeLevelHints& ChallengeLevelHints::Current() { return engine::Runtime::Current().Get<ChallengeLevelHints>(); }

void ChallengeLevelHints::SetAll(const std::vector<ChallengeLevelHint>& hints) {
  allLevelHints_.clear();
  for (const ChallengeLevelHint& hint : hints) {
    if (!allLevelHints_.emplace(hint.id, hint).second) {
      engine::Log::Warning("Duplicate challenge hint id " + std::to_string(hint.id) + " ignored");
    }
  }
}

// The result points into the map, so it must not be held across a SetAll, which clears the
// entries.
const ChallengeLevelHint* ChallengeLevelHints::Find(int32_t id) const {
  auto it = allLevelHints_.find(id);
  return it == allLevelHints_.end() ? nullptr : &it->second;
}

}  // namespace qylvane
