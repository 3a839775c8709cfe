// The player's progress on one challenge level, as the user record carries it.
#pragma once

#include <cstdint>

#include "engine/text/json_field.h"

namespace qylvane {

struct ChallengeProgressItem {
  int32_t levelId = 0;
  bool passed = false;

  bool operator==(const ChallengeProgressItem&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("levelId", &ChallengeProgressItem::levelId),
                             engine::Field("passed", &ChallengeProgressItem::passed));
  }
};

}  // namespace qylvane
