// One hint shown during a challenge explain level: a locale key, when it appears in the song and how
// long it stays, and where on the screen it sits.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/text/json_field.h"
#include "engine/text/math_json.h"

namespace qylvane {

struct ChallengeHintInfo {
  std::string contentKey;
  // Song second at which the hint shows.
  float bornTime = 0.0f;
  // Seconds before its outro.
  float lifeTime = 0.0f;
  engine::Vector2 anchor;
  engine::Vector2 pivot;

  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("contentKey", &ChallengeHintInfo::contentKey),
                             engine::Field("bornTime", &ChallengeHintInfo::bornTime),
                             engine::Field("lifeTime", &ChallengeHintInfo::lifeTime),
                             engine::Field("anchor", &ChallengeHintInfo::anchor),
                             engine::Field("pivot", &ChallengeHintInfo::pivot));
  }
};

}  // namespace qylvane
