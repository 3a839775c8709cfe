#include "ui/tween/rect_tween.h"

#include <algorithm>
#include <cmath>

#include "core/app/game_manager.h"
#include "core/maths/get_ease.h"

namespace qylvane {

namespace {
constexpr const char* kRoutineName = "RectTransformTween";
}

void RectTransformTween::Start() {
  if (autoPlay) Play();
}

void RectTransformTween::OnDisable() {
  // The engine stops the routine when the object goes inactive or away; a disabled component alone
  // keeps it running.
  if (gameObject().activeInHierarchy() && !IsDestroyed()) return;
  isPlaying = false;
  isTerminated = false;
}

void RectTransformTween::Play() {
  if (isPlaying) return;
  isPlaying = true;
  isTerminated = false;
  if (!StartRoutine(Run(), kRoutineName).IsValid()) {
    isPlaying = false;
    return;
  }
  if (useOnStart) onStart.Invoke();
}

void RectTransformTween::Terminate() {
  if (isPlaying) isTerminated = true;
}

float RectTransformTween::EasedProgress(float t) const {
  const float p = easeType == TweenInfo::EaseType::AnimationCurve
                      ? curve.Evaluate(t)
                      : InLevel::GetEase::GetEaseWithProgress(t, static_cast<int>(easeType));
  return std::clamp(p, 0.0f, 1.0f);
}

void RectTransformTween::WriteCentre(engine::Vector2 centre) {
  if (useGlobalPosition)
    target->SetPosition({centre.x, centre.y, 0});
  else
    target->SetAnchoredPosition(centre);
}

engine::Routine RectTransformTween::Run() {
  for (float remaining = delay; remaining > 0; remaining -= GameManager::DeltaTime()) {
    co_await engine::NextFrame();
    if (isTerminated) {
      isPlaying = false;
      co_return;
    }
  }
  if (!target) {
    isPlaying = false;
    co_return;
  }

  using engine::Vector2;
  const Vector2 size = target->sizeDelta();
  const Vector2 centre =
      useGlobalPosition ? Vector2{target->position().x, target->position().y} : target->anchoredPosition();
  const Vector2 startMin = centre - size / 2, startMax = centre + size / 2;
  const Vector2 endMin = targetPosition - targetSizeDelta / 2, endMax = targetPosition + targetSizeDelta / 2;
  const float startAspect = size.x / size.y, endAspect = targetSizeDelta.x / targetSizeDelta.y;
  // A zero height has no aspect to keep: the corners alone then give the rectangle.
  const bool keepAspect = std::isfinite(startAspect) && std::isfinite(endAspect);
  const float startWidth = size.x, widthChange = targetSizeDelta.x - size.x;

  float elapsed = 0;
  while (elapsed < duration) {
    co_await engine::NextFrame();
    if (isTerminated || !target) {
      isPlaying = false;
      co_return;
    }
    elapsed += GameManager::DeltaTime();
    const float p = EasedProgress(elapsed / duration);
    const Vector2 min = startMin + (endMin - startMin) * p;
    const Vector2 max = startMax + (endMax - startMax) * p;
    float w = max.x - min.x, h = max.y - min.y;
    if (keepAspect) {
      const float aspect = startAspect + (endAspect - startAspect) * p;
      // A zero (or negative) aspect, from a zero width, has no height to give: the corners stand.
      if (aspect > w / h)
        w = h * aspect;
      else if (aspect > 0)
        h = w / aspect;
    }
    target->SetSizeDelta({w, h});
    WriteCentre((min + max) / 2);
    // A pure height change has no width progress: the extra targets follow the plain progress.
    const float widthProgress = widthChange != 0 ? (w - startWidth) / widthChange : p;
    for (TweenTarget& extra : extraTargets) extra.Update(std::isfinite(widthProgress) ? widthProgress : p);
  }

  target->SetSizeDelta(targetSizeDelta);
  WriteCentre(targetPosition);
  for (TweenTarget& extra : extraTargets) extra.Update(1);
  if (useOnOver) onOver.Invoke();
  isPlaying = false;
}

}  // namespace qylvane
