/*
 * Drives one property, message or event from a start value to a target. Play either applies the
 * end state at once or hands the tween to the policy's addTween; a queued run then relies on
 * SetTweenStartValue to capture the start before ExecuteTween advances nowTime and writes
 * interpolated values. The type picks the property through PropertyOf and the set of fields
 * through WidthOf. TargetFits guards the writers, which dereference the property and the cast
 * target without checking. isOver marks the end of a run, also when the target is missing or
 * unsuitable.
 */
#include "ui/tween/tween_info.h"

#include <optional>

#include "core/app/game_clock.h"
#include "core/maths/get_ease.h"
#include "ui/tween/tween_manager.h"
#include "ui/tween/tween_message_target.h"
#include "ui/tween/tween_property.h"

namespace qylvane {

namespace {

using engine::Vector4;
using Kind = TweenProperty::Kind;
using Type = TweenInfo::TweenType;

// The property a kind drives; none for the code atom and the event.
std::optional<Kind> PropertyOf(Type type) {
  switch (type) {
    case Type::Move: return Kind::Position;
    case Type::LocalMove: return Kind::LocalPosition;
    case Type::AnchoredMove: return Kind::AnchoredPosition;
    case Type::Scale: return Kind::Scale;
    case Type::UIWeightHeight: return Kind::SizeDelta;
    case Type::Fade: return Kind::GraphicAlpha;
    case Type::GroupFade: return Kind::GroupAlpha;
    case Type::SpriteFade: return Kind::SpriteAlpha;
    case Type::AnchorMin: return Kind::AnchorMin;
    case Type::AnchorMax: return Kind::AnchorMax;
    case Type::Color: return Kind::GraphicColor;
    case Type::Rotate: return Kind::LocalEuler;
    case Type::AnchoredMoveX: return Kind::AnchoredX;
    case Type::AnchoredMoveY: return Kind::AnchoredY;
    case Type::CAComponent:
    case Type::Event: return std::nullopt;
  }
  return std::nullopt;
}

enum class Width { Scalar, Two, Three, Colour, None };

// Decides which fields a type interpolates: startValue with target, startValue2 with target2,
// startValue3 with target3, or the colour pair. A type added to PropertyOf needs its case here
// too, since None makes WriteProgress and WriteEndNow return without writing a property.
Width WidthOf(Type type) {
  switch (type) {
    case Type::Move:
    case Type::LocalMove:
    case Type::Scale:
    case Type::Rotate: return Width::Three;
    case Type::AnchoredMove:
    case Type::UIWeightHeight:
    case Type::AnchorMin:
    case Type::AnchorMax: return Width::Two;
    case Type::Fade:
    case Type::GroupFade:
    case Type::SpriteFade:
    case Type::Event:
    case Type::AnchoredMoveX:
    case Type::AnchoredMoveY: return Width::Scalar;
    case Type::Color: return Width::Colour;
    case Type::CAComponent: return Width::None;
  }
  return Width::None;
}

}  // namespace

const TweenPolicy& TweenPolicy::Kit() {
  static constexpr TweenPolicy kKit{
      [] { return GameClock::Current().DeltaTime(); },
      [](float progress, int curve) { return InLevel::GetEase::GetEaseWithProgress(progress, curve); },
      [](TweenInfo& tween) { TweenManager::AddTween(tween); },
  };
  return kKit;
}

void TweenInfo::Start() {
  if (autoPlay) Play();
}

bool TweenInfo::NeedsTarget() const { return tweenType != Type::Event; }

bool TweenInfo::TargetFits() const {
  // Types are compared by their numeric order, so a policy can refuse every kind past its
  // lastKind, the event included.
  if (static_cast<int32_t>(tweenType) > policy_->lastKind) return false;
  const engine::Component* component = targetComponent.Get();
  if (tweenType == Type::Event) return true;
  if (tweenType == Type::CAComponent) return dynamic_cast<const TweenMessageTarget*>(component) != nullptr;
  return TweenProperty::Fits(*PropertyOf(tweenType), component);
}

void TweenInfo::Play() {
  if (duration > 0 || delay > 0) {
    // Writing the fixed start now puts the property in place before the first step; with a delay
    // it is not written here. A target that does not fit ends the call without queueing.
    if (delay == 0 && useFixedStartValue && policy_->fixedStart) {
      if (NeedsTarget() && !TargetFits()) return;
      WriteFixedStart();
    }
    policy_->addTween(*this);
    return;
  }
  // Neither duration nor delay: the end state at once.
  if (useOnStart && policy_->startCallbackWhenImmediate) onStart.Invoke();
  isOver = true;
  if (!targetComponent) return;
  if (!TargetFits()) return;
  WriteEndNow();
  if (useOnComplete) onComplete.Invoke();
}

// Over raises isOver alone: the earlier run gets neither its end value nor onComplete from it.
void TweenInfo::Replay() {
  Over();
  Play();
}

void TweenInfo::Over() { isOver = true; }

void TweenInfo::WriteFixedStart() {
  const Vector4 s = fixedStart;
  switch (tweenType) {
    case Type::CAComponent: return;
    case Type::Event: onTween.Invoke(s.x); return;
    default: break;
  }
  Vector4 value = s;
  // Components beyond the type's width are zeroed, so a two-wide type with fixed start (5, 6, 7,
  // 8) writes (5, 6, 0, 0); a colour uses all four.
  switch (WidthOf(tweenType)) {
    case Width::Three: value.w = 0; break;
    case Width::Two: value.z = value.w = 0; break;
    case Width::Scalar: value = {s.x, 0, 0, 0}; break;
    default: break;
  }
  TweenProperty::Write(*PropertyOf(tweenType), *targetComponent, value);
}

// Writes the exact target without interpolating, so no rounding is left at the end. Both callers
// check TargetFits first.
void TweenInfo::WriteEndNow() {
  switch (tweenType) {
    case Type::CAComponent: dynamic_cast<TweenMessageTarget*>(targetComponent.Get())->SendF(caMessage, 1.0f); return;
    case Type::Event: onTween.Invoke(target); return;
    default: break;
  }
  Vector4 end;
  switch (WidthOf(tweenType)) {
    case Width::Three: end = {target3.x, target3.y, target3.z, 0}; break;
    case Width::Two: end = {target2.x, target2.y, 0, 0}; break;
    case Width::Scalar: end = {target, 0, 0, 0}; break;
    case Width::Colour: end = {targetColor.r, targetColor.g, targetColor.b, targetColor.a}; break;
    case Width::None: return;
  }
  TweenProperty::Write(*PropertyOf(tweenType), *targetComponent, end);
}

bool TweenInfo::SetTweenStartValue() {
  if (tweenType == Type::Event) return true;
  engine::Component* component = targetComponent.Get();
  if (!component || !TargetFits()) {
    isOver = true;
    return false;
  }
  if (tweenType == Type::CAComponent) return true;
  const Kind kind = *PropertyOf(tweenType);
  const Vector4 s = useFixedStartValue && policy_->fixedStart ? fixedStart : TweenProperty::Read(kind, *component);
  switch (WidthOf(tweenType)) {
    case Width::Three: startValue3 = {s.x, s.y, s.z}; break;
    case Width::Two: startValue2 = {s.x, s.y}; break;
    case Width::Scalar: startValue = s.x; break;
    case Width::Colour: startColor = {s.x, s.y, s.z, s.w}; break;
    case Width::None: break;
  }
  // A fade keeps the red, green and blue it started with.
  if (tweenType == Type::Fade || tweenType == Type::SpriteFade) {
    // Scalar width stores just startValue, so the colour is read separately; WriteProgress needs
    // it to write the whole colour with a new alpha.
    const Kind colour = tweenType == Type::Fade ? Kind::GraphicColor : Kind::SpriteColor;
    const Vector4 c = TweenProperty::Read(colour, *component);
    startColor = {c.x, c.y, c.z, c.w};
  }
  return true;
}

float TweenInfo::GetProgress() const {
  // At 0.5 of a 2-second duration t is 0.25. The eased result is not clamped here, so
  // WriteProgress can go past the target: from 0 to 10, a progress of 1.1 gives 11.
  const float t = nowTime / duration;
  if (easeType == EaseType::AnimationCurve) return curve.Evaluate(t);
  return policy_->ease(t, static_cast<int>(easeType));
}

void TweenInfo::WriteProgress(float p) {
  switch (tweenType) {
    case Type::CAComponent: dynamic_cast<TweenMessageTarget*>(targetComponent.Get())->SendF(caMessage, p); return;
    case Type::Event: {
      const float value = startValue + (target - startValue) * p;
      onTween.Invoke(value);
      return;
    }
    default: break;
  }
  engine::Component& component = *targetComponent;
  const Kind kind = *PropertyOf(tweenType);
  switch (WidthOf(tweenType)) {
    case Width::Three: {
      const engine::Vector3 v = startValue3 + (target3 - startValue3) * p;
      TweenProperty::Write(kind, component, {v.x, v.y, v.z, 0});
      return;
    }
    case Width::Two: {
      const engine::Vector2 v = startValue2 + (target2 - startValue2) * p;
      TweenProperty::Write(kind, component, {v.x, v.y, 0, 0});
      return;
    }
    case Width::Scalar: {
      const float v = startValue + (target - startValue) * p;
      if (tweenType == Type::Fade || tweenType == Type::SpriteFade) {
        const Kind colour = tweenType == Type::Fade ? Kind::GraphicColor : Kind::SpriteColor;
        TweenProperty::Write(colour, component, {startColor.r, startColor.g, startColor.b, v});
      } else {
        TweenProperty::Write(kind, component, {v, 0, 0, 0});
      }
      return;
    }
    case Width::Colour: {
      const engine::Color c = startColor + (targetColor - startColor) * p;
      TweenProperty::Write(kind, component, {c.r, c.g, c.b, c.a});
      return;
    }
    case Width::None: return;
  }
}

void TweenInfo::ExecuteTween(float deltaTime) {
  if (NeedsTarget() && !targetComponent) {
    isOver = true;
    return;
  }
  nowTime += deltaTime;
  if (!TargetFits()) {
    isOver = true;
    return;
  }
  // The test is strict: a step landing exactly on the duration writes the eased value for t = 1,
  // and the end write with onComplete comes on a later step that passes it.
  if (nowTime > duration) {
    nowTime = duration;
    // A curve need not finish at 1. With curveAtEnd the last value follows the curve, so one
    // ending at 0 returns to the start value instead of the target.
    if (easeType == EaseType::AnimationCurve && policy_->curveAtEnd)
      WriteProgress(curve.Evaluate(1.0f));
    else
      WriteEndNow();
    if (useOnComplete) onComplete.Invoke();
    isOver = true;
    return;
  }
  WriteProgress(GetProgress());
}

}  // namespace qylvane
