// The life bar of a run, from 0 to 1 and full at the start. Judgements move it; the run crashes each
// time it would fall below 0, and the bar then shows 0.
#pragma once

#include <cstdint>

#include "gameplay/judge/judge_type.h"

namespace qylvane {

class LifeBar {
 public:
  // What one judgement does to the bar: a miss costs `damage` and a bad touch a fifth of it;
  // challenge-time units hit inside their own windows heal by 1.1 (early or late) or 1.3 (max perfect)
  // over the challenge-time units; other perfects change nothing.
  static float JudgementChange(JudgeType type, float damage, int32_t challengeTimeComboNum);

  // Sets the bar, clamped to 0..1; true when the value fell below 0, which crashes the run.
  bool Set(float value);
  bool Add(float change) { return Set(value_ + change); }

  float value() const { return value_; }
  bool crashed() const { return crashed_; }

 private:
  float value_ = 1.0f;
  bool crashed_ = false;
};

}  // namespace qylvane
