// A stretch of challenge time, in beats, with the duration of its theme transition in seconds.
#pragma once

#include "engine/text/json_field.h"

namespace qylvane::InLevel {

struct ChallengeTime {
  float checkPoint = 0.0f;
  float start = 0.0f;
  float end = 0.0f;
  float transTime = 0.5f;

  // start < note time (beats) <= end: the side by which notes count as challenge-time notes.
  bool IsNoteIncluded(float noteTime) const { return start < noteTime && noteTime <= end; }

  bool operator==(const ChallengeTime&) const = default;
  static constexpr auto Fields() {
    return engine::FieldList(engine::Field("checkPoint", &ChallengeTime::checkPoint),
                             engine::Field("start", &ChallengeTime::start), engine::Field("end", &ChallengeTime::end),
                             engine::Field("transTime", &ChallengeTime::transTime));
  }
};

}  // namespace qylvane::InLevel
