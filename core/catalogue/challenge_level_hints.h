// The challenge hints of the loaded catalogue by challenge level id, which the level's hint display
// looks up. Filled at each catalogue load; a runtime service: `ChallengeLevelHints::Current()`.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "core/catalogue/challenge_level_hint.h"

namespace qylvane {

class ChallengeLevelHints {
 public:
  static ChallengeLevelHints& Current();

  // Replaces the map; of hints sharing an id the first is kept and the others are logged.
  void SetAll(const std::vector<ChallengeLevelHint>& hints);
  // The hints of a challenge level; null when it has none.
  const ChallengeLevelHint* Find(int32_t id) const;
  const std::map<int32_t, ChallengeLevelHint>& AllLevelHints() const { return allLevelHints_; }

 private:
  std::map<int32_t, ChallengeLevelHint> allLevelHints_;
};

}  // namespace qylvane
