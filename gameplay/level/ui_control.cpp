/*
 * Derives the aspect from the canvas system's screen size in Start and applies it to the scene
 * root through Fit.
 */
#include "gameplay/level/ui_control.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/ui/canvas_system.h"

namespace qylvane {

void UIControl::Start() {
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::CanvasSystem>().screenSize();
  Fit(static_cast<float>(screen.width) / static_cast<float>(screen.height));
}

void UIControl::Fit(float aspect) {
  if (!gameSceneCanvas) return;
  // Gives 1.0 at 9:16 and about 1.1034 at 18:29, so the scale meets kWideScale without a jump.
  const float k = aspect > kWideAspect ? kWideScale : aspect * 5.0f / 2.8125f;
  gameSceneCanvas->SetLocalScale({k, k, 1.0f});
  const float capped = std::min(aspect, kWideAspect);
  if (capped > kPortraitAspect) {
    engine::Vector3 position = gameSceneCanvas->position();
    // An aspect of 0.6 lowers the root by about 0.27.
    position.y -= (capped - kPortraitAspect) * 4.0f / 9.0f * 16.0f;
    gameSceneCanvas->SetPosition(position);
  }
}

}  // namespace qylvane
