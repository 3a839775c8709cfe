// The pause screen over a level: the card (the level's picture) that the player drags down from the
// top edge to pause, up to resume, and all the way down to leave; the dim overlay with its tip texts;
// the white background that rises as the card is pulled to the centre. It feeds the rules
// (PauseGesture) each frame and places, animates and sounds what they answer. The mode's own screen
// derives from it to say what the card shows and which run it pauses.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/animation_curve.h"
#include "gameplay/level/level_update_order.h"
#include "gameplay/pause/pause_gesture.h"

namespace engine {
class RectTransform;
}

namespace qylvane {

class AddressableAudioSource;
class PausableRun;
class TweenStateControl;

class PauseScreenControl : public engine::Behaviour {
 public:
  // After the judge, which polls the touches, and after the mode controller.
  static constexpr int kExecutionOrder = LevelUpdateOrder::kModeController + 50;

  // Scene data, set by the template. The card and the white background, and the marks whose world
  // heights are the card's resting places: above the screen, paused, centre, bottom.
  engine::Ref<engine::RectTransform> illustration;
  engine::Ref<engine::RectTransform> whiteBackground;
  engine::Ref<engine::RectTransform> topPos;
  engine::Ref<engine::RectTransform> pausePos;
  engine::Ref<engine::RectTransform> centerPos;
  engine::Ref<engine::RectTransform> bottomPos;
  // The overlay (state 0 paused, 1 playing) and the tip text (0 card low, 1 card high, 2 leaving).
  engine::Ref<TweenStateControl> pauseAnimation;
  engine::Ref<TweenStateControl> pauseTipTextAnimation;
  engine::AnimationCurve centerCurve;
  engine::AnimationCurve whiteBackgroundCurve;
  engine::Ref<AddressableAudioSource> pauseSE;
  engine::Ref<AddressableAudioSource> terminateSE;

  // The mode paused the clock itself (the app lost the focus): the screen opens in its paused state.
  void PauseOutside();

  const PauseGesture& gesture() const { return gesture_; }

 protected:
  // The run this screen pauses; null while there is none.
  virtual PausableRun* Run() const = 0;

  void Start() override;
  void Update() override;

 private:
  void Apply(const PauseGesture::Actions& actions);

  PauseGesture gesture_;
};

}  // namespace qylvane
