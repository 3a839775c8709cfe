/*
 * Multiplies an object's local scale by a factor taken from the screen's shape as it starts, and
 * sets the end value of its tween to that factor.
 */
#include "songselect/challenge/challenge_content_scaler.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace qylvane {

float ChallengeContentScaler::Factor(float width, float height) {
  if (width <= 0 || height <= 0) return 1.0f;
  // A 1080 by 1920 screen gives 1, a 1536 by 2048 one 0.75.
  return height / width * 1080.0f / 1920.0f;
}

void ChallengeContentScaler::Start() {
  const engine::ScreenSize screen = engine::Runtime::Current().Get<engine::Input>().Size();
  const float f = Factor(static_cast<float>(screen.width), static_cast<float>(screen.height));
  if (f >= 1.0f) return;
  engine::Transform& transform = gameObject().transform();
  const engine::Vector3 scale = transform.localScale();
  transform.SetLocalScale({scale.x * f, scale.y * f, scale.z * f});
  if (tweenInfo) tweenInfo->target3 = {f, f, 1};
}

}  // namespace qylvane
