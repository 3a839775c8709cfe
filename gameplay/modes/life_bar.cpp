/*
 * Works out how far a judgement moves the life bar and keeps the bar between empty and full,
 * latching a crash when a value falls below empty.
 */
#include "gameplay/modes/life_bar.h"

namespace qylvane {

float LifeBar::JudgementChange(JudgeType type, float damage, int32_t challengeTimeComboNum) {
  // Without challenge units the share is 0 instead of a division by zero; with 20, an early hit
  // heals 1.1 / 20 = 0.055.
  const float perChallengeNote = challengeTimeComboNum > 0 ? 1.0f / static_cast<float>(challengeTimeComboNum) : 0.0f;
  switch (type) {
    case JudgeType::Miss:
    case JudgeType::QylTimeMiss: return -damage;
    case JudgeType::QylTimeEarlyPerfect:
    case JudgeType::QylTimeLatePerfect: return 1.1f * perChallengeNote;
    case JudgeType::QylTimeMaxPerfect: return 1.3f * perChallengeNote;
    case JudgeType::Bad: return -(0.2f * damage);
    case JudgeType::Perfect: break;
  }
  return 0.0f;
}

bool LifeBar::Set(float value) {
  value_ = value;
  if (value_ > 1.0f) value_ = 1.0f;
  // Exactly 0 empties the bar without a crash.
  if (!(value_ < 0.0f)) return false;
  value_ = 0.0f;
  crashed_ = true;
  return true;
}

}  // namespace qylvane
