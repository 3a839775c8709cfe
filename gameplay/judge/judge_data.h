// The judge windows of one difficulty class, in seconds.
#pragma once

namespace qylvane {

struct JudgeData {
  // Half-width of the normal hit window; also the miss limit of ordinary notes.
  float judgeTime = 0.0f;
  // Half-width of the wide window of challenge-time notes (also their miss limit), and the look-ahead
  // and miss limit of drags.
  float normalPerfectJudgeTimeInChallengeTime = 0.0f;
  // Half-width of the narrow window of challenge-time notes.
  float maxPerfectJudgeTimeInChallengeTime = 0.0f;
  // How far ahead of its time a note becomes touchable.
  float badTime = 0.0f;

  bool operator==(const JudgeData&) const = default;
};

}  // namespace qylvane
