// What sets one tween library apart from another that shares the kit's tweens and manager: its time
// source, its ease tables, how a tween reaches its manager, which kinds it knows and how it ends. The
// game's kit runs under `Kit()`; a smaller library (the account window's) brings its own policy, and
// with it its own manager, so the two share no state.
#pragma once

#include <cstdint>

namespace qylvane {

class TweenInfo;

struct TweenPolicy {
  // Seconds of the current frame for tween time, delays and state-control blocking.
  float (*deltaTime)() = nullptr;
  // The eased value of curve `curve` (0 to 14) at `progress`.
  float (*ease)(float progress, int curve) = nullptr;
  // Hands a tween with a duration or a delay to the library's manager, making one when none exists.
  void (*addTween)(TweenInfo& tween) = nullptr;
  // The highest `TweenType` number the library knows; a tween of a later kind is refused.
  int32_t lastKind = 15;
  // Whether a fixed start value is honoured.
  bool fixedStart = true;
  // Whether a tween with neither duration nor delay runs `onStart`.
  bool startCallbackWhenImmediate = true;
  // Whether a curve-eased tween ends on the curve's value at 1 (else on its exact target).
  bool curveAtEnd = true;

  // The game's tween kit.
  static const TweenPolicy& Kit();
};

}  // namespace qylvane
