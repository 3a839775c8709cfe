// Fits the level's game scene to the screen once, when the level starts: wider screens than 18:29
// scale the scene root up by 32/29, narrower ones by their aspect against 9:16, and screens wider than
// 9:16 lower the scene root so that the judge line keeps its place.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {
class Image;
}

namespace qylvane {

class UIControl : public engine::Behaviour {
 public:
  static constexpr float kWideAspect = 0.62068963f;  // 18 / 29
  static constexpr float kWideScale = 1.1034483f;    // 32 / 29
  static constexpr float kPortraitAspect = 0.5625f;  // 9 / 16

  // Not used by code; placed in the scene.
  engine::Ref<engine::Transform> leftSide;
  engine::Ref<engine::Transform> rightSide;
  engine::Ref<engine::Transform> leftSide2;
  engine::Ref<engine::Transform> rightSide2;
  // The game's scene root: the one transform the fit moves.
  engine::Ref<engine::Transform> gameSceneCanvas;
  engine::Ref<engine::Transform> combo;
  float comboScale = 1.0f;
  engine::Ref<engine::Image> lifeBarImage;

  // Scales and moves the scene root for a screen of aspect `aspect` (width / height).
  void Fit(float aspect);

 protected:
  void Start() override;
};

}  // namespace qylvane
