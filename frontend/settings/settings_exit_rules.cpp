/*
 * Turns drag distance, finger speed and frame time into the settings screen's exit progress, and
 * that progress into what is drawn.
 */
#include "frontend/settings/settings_exit_rules.h"

#include <algorithm>
#include <cmath>

#include "engine/text/rounding.h"

namespace qylvane {

float SettingsExitRules::ProgressWhileDragging(float exitMove) {
  // The sign is dropped: a move of -0.1 gives 0.75, and 0.4 or more gives 0.
  return 1 - std::clamp(std::fabs(exitMove) / kExitMoveMax, 0.0f, 1.0f);
}

bool SettingsExitRules::Flicked(const std::array<float, 5>& speeds) {
  float sum = 0;
  for (float v : speeds) sum += v;
  // The mean of five readings smooths out a single jumpy frame.
  return sum / static_cast<float>(speeds.size()) > kExitSpeedMax;
}

float SettingsExitRules::ReleaseTarget(float exitMove) { return std::fabs(exitMove) > kExitMoveBinary ? 0.0f : 1.0f; }

float SettingsExitRules::StepToward(float progress, float target, float deltaTime) {
  const float k = target < progress ? kDownSpeed : kUpSpeed;
  return progress + (target - progress) * std::clamp(deltaTime * k, 0.0f, 1.0f);
}

SettingsExitRules::Look SettingsExitRules::Draw(float curved, float exitMaxScale) {
  Look look;
  if (curved > kExitBinary) {
    // Rescales 0.1..1 to 0..1: a curved value of 0.55 gives k 0.5, so the panel stands at -125.
    const float k = (curved - kExitBinary) / (1 - kExitBinary);
    look.panelY = (1 - k) * kPanelMoveDistance;
    look.backgroundScale = 1 + k * exitMaxScale;
    look.iconShown = false;
    return look;
  }
  look.panelY = kPanelMoveDistance;
  look.iconShown = true;
  look.maskScale = curved / kExitBinary;
  return look;
}

float SettingsExitRules::Approach(float current, float target, float deltaTime) {
  const float next = current + (target - current) * std::clamp(15 * deltaTime, 0.0f, 1.0f);
  // The snap lets callers compare the result with 0 or 1 exactly.
  return std::fabs(next - target) < 0.001f ? target : next;
}

bool SettingsExitRules::ForgetsLearnedOffset(int32_t offsetBeforeEnter, float offsetNow) {
  return engine::RoundHalfToEvenToInt(offsetNow) != offsetBeforeEnter;
}

}  // namespace qylvane
