// One authored animation: moves, scales, fades, recolours, rotates or re-anchors one target component,
// or drives a code atom or a float event with the eased progress, over `duration` seconds of the game's
// frame delta after `delay` seconds. The process-wide `TweenManager` runs it; `Play`, `Replay` and
// `Over` are what screens call.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/animation_curve.h"
#include "engine/ui/event_list.h"
#include "ui/tween/tween_policy.h"

namespace qylvane {

class TweenManager;

class TweenInfo : public engine::Behaviour {
 public:
  enum class TweenType : int32_t {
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
    CAComponent = 11,
    Event = 12,
    Rotate = 13,
    AnchoredMoveX = 14,
    AnchoredMoveY = 15,
  };

  // Values 0 to 14 pick the curve of that number in the shared ease table, whose curves the names do
  // not all describe (`InSine` is the quadratic ease-in); 15 evaluates `curve`.
  enum class EaseType : int32_t {
    Liner = 0,
    InSine = 1,
    OutSine = 2,
    InOutSine = 3,
    InQuad = 4,
    OutQuad = 5,
    InOutQuad = 6,
    InCubic = 7,
    OutCubic = 8,
    InOutCubic = 9,
    InQuart = 10,
    OutQuart = 11,
    InOutQuart = 12,
    Zero = 13,
    One = 14,
    AnimationCurve = 15,
  };

  TweenInfo() : policy_(&TweenPolicy::Kit()) {}

  using Events = engine::EventList<>;
  using FloatEvents = engine::EventList<float>;

  // Scene data; code may change it before a play, and it is read when the tween gets a track.
  engine::Ref<engine::Component> targetComponent;
  float duration = 0;
  float delay = 0;
  EaseType easeType = EaseType::Liner;
  engine::AnimationCurve curve;
  TweenType tweenType = TweenType::Move;
  bool useFixedStartValue = false;
  bool useOnStart = false;
  bool useOnComplete = false;
  float startValue = 0;
  float target = 0;
  engine::Vector2 target2;
  engine::Vector3 target3;
  engine::Color targetColor;
  engine::Vector4 fixedStart;
  Events onStart;
  Events onComplete;
  FloatEvents onTween;
  bool autoPlay = false;
  std::string caMessage;

  // Run time.
  float nowTime = 0;  // seconds of the tween's own time; negative while waiting for its delay
  engine::Color startColor;
  engine::Vector2 startValue2;
  engine::Vector3 startValue3;
  bool isOver = true;  // true whenever the tween is not running on a track

  // Starts the tween; a running tween is not restarted.
  void Play();
  // Starts the tween again from its current state (or its fixed start).
  void Replay();
  // A running tween stops where it is at the manager's next frame, without `onComplete`.
  void Over();

  // Manager steps. Captures the start value; false (and the tween marked over) when the target is
  // missing or of the wrong kind.
  bool SetTweenStartValue();
  // One frame of the running tween.
  void ExecuteTween(float deltaTime);
  // The eased progress at `nowTime`.
  float GetProgress() const;
  // The library the tween belongs to.
  const TweenPolicy& policy() const { return *policy_; }

 protected:
  // For a library with a policy of its own.
  explicit TweenInfo(const TweenPolicy& policy) : policy_(&policy) {}
  void Start() override;

 private:
  friend class TweenManager;

  bool NeedsTarget() const;
  bool TargetFits() const;
  // Writes start + (end - start) x p for the kind; the code atom gets p itself.
  void WriteProgress(float p);
  void WriteFixedStart();
  void WriteEndNow();

  // Queue bookkeeping of the manager: whether the tween waits in its delay list or ready stack, and
  // the track it occupies (-1: none), so one tween never waits twice or holds two tracks.
  bool queued_ = false;
  int32_t track_ = -1;
  const TweenPolicy* policy_;
};

}  // namespace qylvane
