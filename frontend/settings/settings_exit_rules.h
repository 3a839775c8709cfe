// How the settings scene is left, as plain rules: dragging the expanded panel down moves the exit
// progress from 1 (shown) to 0 (left) over 0.4 screen heights; a flick faster than 2 screen heights a
// second, or a release past 0.1, runs the exit out; a shorter release springs back. Also the drawing of
// a progress through the scene's curve, the panel's eased approach to expanded or folded, and whether
// leaving forgets the learned offset (the rounded offset changed since the scene opened).
#pragma once

#include <array>
#include <cstdint>

namespace qylvane {

class SettingsExitRules {
 public:
  static constexpr float kExitBinary = 0.1f;
  static constexpr float kExitMoveBinary = 0.1f;
  static constexpr float kExitMoveMax = 0.4f;
  static constexpr float kExitSpeedMax = 2;
  static constexpr float kPanelMoveDistance = -250;
  static constexpr float kDownSpeed = 2;
  static constexpr float kUpSpeed = 15;

  static float ProgressWhileDragging(float exitMove);
  static bool Flicked(const std::array<float, 5>& speeds);
  // Where a released drag goes: 0 (leave) or 1 (back).
  static float ReleaseTarget(float exitMove);
  // One frame of the exit animation toward `target`.
  static float StepToward(float progress, float target, float deltaTime);

  struct Look {
    float panelY = 0;
    float backgroundScale = 1;
    bool iconShown = false;
    float maskScale = 0;
  };
  // `curved` is the scene's exit curve at the progress.
  static Look Draw(float curved, float exitMaxScale);

  // A progress toward 1 or 0 by clamp(15 x dt, 0, 1) of the way, snapping within 0.001.
  static float Approach(float current, float target, float deltaTime);

  static bool ForgetsLearnedOffset(int32_t offsetBeforeEnter, float offsetNow);
};

}  // namespace qylvane
