// Scrolls and slides the level's canvases: each frame every canvas's floor position and x position
// from its chart keys. The builder fills the chart data and the canvas transforms. A canvas's floor
// position is the clock against which everything on it is placed and shown.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/chart/canvas_move.h"
#include "gameplay/level/level_update_order.h"

namespace qylvane {

class LevelInformation;

class CanvasControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kCanvas;

  engine::Ref<LevelInformation> levelInformation;
  std::vector<InLevel::CanvasMove> canvasMoveData;
  // Same order as canvasMoveData.
  std::vector<engine::Ref<engine::Transform>> canvasTransforms;
  std::vector<float> floorPositions;
  std::vector<float> floorSpeeds;
  std::vector<float> xPositions;
  float nowTime = 0.0f;
  float speed = 0.0f;
  float screenWidth = 0.0f;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Allocate();
};

}  // namespace qylvane
