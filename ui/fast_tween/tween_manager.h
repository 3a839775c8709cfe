// The manager of the account window's tween library, apart from the game's: made on the first play of a
// library tween (with a warning) when none woke before, kept for the process, one per runtime.
#pragma once

#include "ui/tween/tween_manager.h"
#include "ui/tween/tween_policy.h"

namespace qylvane::FastTween {

class TweenManager : public qylvane::TweenManager {
 public:
  static constexpr const char* kAutoCreatedWarning = "TweenManager initialized automatically with default trackSize 50";

  TweenManager();

  // The library's policy: the engine's frame delta, its own ease tables, this manager.
  static const TweenPolicy& Policy();
  static TweenManager* Instance();
  // Makes the manager (with the warning) when there is none, then hands it the tween.
  static void InitAndAdd(qylvane::TweenInfo& tween);
};

}  // namespace qylvane::FastTween
