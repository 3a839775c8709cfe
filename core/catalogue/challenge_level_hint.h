// The hints of one challenge level, by the challenge level's id, in order of appearance.
#pragma once

#include <cstdint>
#include <vector>

#include "core/catalogue/challenge_hint_info.h"
#include "engine/text/json_field.h"

namespace qylvane {

struct ChallengeLevelHint {
  int32_t id = 0;
  std::vector<ChallengeHintInfo> hints;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("id", &ChallengeLevelHint::id),
                             engine::Field("hints", &ChallengeLevelHint::hints));
  }
};

}  // namespace qylvane
