// Moves and resizes one rectangle (a card growing from its grid cell to full screen and back) so that
// the picture never looks squashed: its corners and, apart from them, its aspect ratio are eased, and
// the eased rectangle is then widened to exactly the eased aspect. Extra targets follow the width's
// progress. It runs as a routine of its own, not on the tween manager's tracks.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/animation_curve.h"
#include "engine/ui/event_list.h"
#include "engine/ui/rect_transform.h"
#include "ui/tween/rect_tween_target.h"
#include "ui/tween/tween_info.h"

namespace qylvane {

class RectTransformTween : public engine::Behaviour {
 public:
  using TweenTarget = RectTweenTarget;

  // Scene data; screens set the ends from the screen size before the group plays.
  engine::Ref<engine::RectTransform> target;
  float duration = 0;
  float delay = 0;
  TweenInfo::EaseType easeType = TweenInfo::EaseType::Liner;
  engine::AnimationCurve curve;
  bool useGlobalPosition = false;  // world positions (z written as 0) instead of anchored positions
  engine::Vector2 targetPosition;  // the end centre
  engine::Vector2 targetSizeDelta;
  bool autoPlay = false;
  bool useOnStart = false;
  engine::EventList<> onStart;
  bool useOnOver = false;
  engine::EventList<> onOver;
  std::vector<TweenTarget> extraTargets;

  // Run time.
  bool isPlaying = false;
  bool isTerminated = false;

  // Ignored while playing. The routine's first step runs inside the call, before `onStart`; with no
  // duration and no delay the end state (and `onOver`) is written before `onStart` runs.
  void Play();
  // The run ends at its next step, leaving the rectangle where it is, without `onOver`.
  void Terminate();

 protected:
  void Start() override;
  // A run stopped by deactivation would otherwise stay "playing" and refuse every later `Play`.
  void OnDisable() override;

 private:
  engine::Routine Run();
  float EasedProgress(float t) const;
  void WriteCentre(engine::Vector2 centre);
};

}  // namespace qylvane
