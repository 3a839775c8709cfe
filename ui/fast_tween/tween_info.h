// A tween of the account window's own tween library: the game kit's tween under the library's policy.
// It knows eleven kinds (moves, scale, size, the fades, anchors and colour), runs on the engine's frame
// delta through the library's manager, always captures its start from the target, ends on its exact
// target (a curve ease too) and, played with neither duration nor delay, writes its end without
// running `onStart`.
#pragma once

#include <cstdint>

#include "ui/tween/tween_info.h"

namespace qylvane::FastTween {

class TweenInfo : public qylvane::TweenInfo {
 public:
  // The kit's numbers 0 to 10.
  enum class Kind : int32_t {
    Move = 0,
    LocalMove = 1,
    AnchoredMove = 2,
    Scale = 3,
    UIWeightHeight = 4,
    Fade = 5,
    GroupFade = 6,
    SpriteFade = 7,
    AnchorMin = 8,
    AnchorMax = 9,
    Color = 10,
  };

  TweenInfo();
  void SetKind(Kind kind) { tweenType = static_cast<qylvane::TweenInfo::TweenType>(kind); }
};

}  // namespace qylvane::FastTween
