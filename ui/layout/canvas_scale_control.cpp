/*
 * Polls the screen size every frame and sets the scaler's match only after that size has changed.
 */
#include "ui/layout/canvas_scale_control.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace qylvane {

void CanvasScaleControl::Update() {
  if (!canvasScaler) return;
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::Input>().Size();
  const auto width = static_cast<float>(screen.width);
  const auto height = static_cast<float>(screen.height);
  if (width == _screenWidth && height == _screenHeight) return;
  _screenWidth = width;
  _screenHeight = height;
  if (height <= 0.0f) return;
  // With the default boundary, 1080 by 1920 gives exactly 0.5625, which is not below it, so `y`
  // applies.
  canvasScaler->SetMatchWidthOrHeight(width / height < boundary ? matchWidthOrHeight.x : matchWidthOrHeight.y);
}

}  // namespace qylvane
