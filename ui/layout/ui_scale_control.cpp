#include "ui/layout/ui_scale_control.h"

#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace qylvane {

void UIScaleControl::Update() {
  if (!rectTransform) return;
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::Input>().Size();
  if (screen.width <= 0 || screen.height <= 0) return;
  const float width = static_cast<float>(screen.width);
  const float height = static_cast<float>(screen.height);
  const float ratio = width / height;
  if (std::fabs(_lastRatio - ratio) < 0.0001f) return;
  _lastRatio = ratio;

  const engine::Transform* parent = rectTransform->parent();
  const float p = parent ? parent->lossyScale().x : 1.0f;
  // A parent scaled to nothing leaves no scale that would show the rectangle.
  if (p == 0.0f) return;

  if (scaleType == ScaleType::Expand || scaleType == ScaleType::Shrink) {
    if (targetSize.x == 0.0f || targetSize.y == 0.0f) return;
    const bool wider = ratio > targetSize.x / targetSize.y;
    const bool byWidth = scaleType == ScaleType::Expand ? wider : !wider;
    const float s = byWidth ? width / targetSize.x : height / targetSize.y;
    rectTransform->SetLocalScale({s / p, s / p, 1.0f / p});
    return;
  }
  // A stretched rectangle has no size delta of its own to divide by: it keeps its scale.
  const engine::Vector2 own = rectTransform->sizeDelta();
  const float divisor = scaleType == ScaleType::FixedWidth ? own.x : own.y;
  if (divisor == 0.0f) return;
  const float s = (scaleType == ScaleType::FixedWidth ? targetSize.x : targetSize.y) / divisor;
  rectTransform->SetLocalScale({s / p, s / p, s / p});
}

}  // namespace qylvane
