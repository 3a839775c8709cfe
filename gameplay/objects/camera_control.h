// Zooms and pans the level's content through the camera rig it sits on, following the chart's camera
// keys. The builder fills the chart data.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/chart/camera_move.h"
#include "gameplay/level/level_update_order.h"

namespace qylvane {

class LevelInformation;

class CameraControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kCamera;

  engine::Ref<LevelInformation> levelInformation;
  InLevel::CameraMove cameraMoveData;
  float xPosition = 0.0f;
  float scale = 1.0f;
  int _xPositionKeyPointsIndex = 0;
  int _scaleKeyPointsIndex = 0;
  float _nowTime = 0.0f;
  float _screenWidth = 0.0f;

 protected:
  void Update() override;
};

}  // namespace qylvane
