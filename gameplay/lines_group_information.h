// One chart line in the level scene: its segments in order, its judge ring and the colour keys of the
// line and the ring.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "gameplay/color_key_point.h"
#include "gameplay/renderer_plan.h"

namespace qylvane {

class LineInformation;

class LinesGroupInformation : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> judgeRingTransform;
  bool groupActive = false;
  bool ringActive = false;
  std::vector<InLevel::ColorKeyPoint> judgeRingColor;
  std::vector<InLevel::ColorKeyPoint> lineColor;
  engine::Color nowColor{};
  engine::Color lastColor{};
  float nowAlpha = 0.0f;
  float lastAlpha = 0.0f;
  std::vector<engine::Ref<LineInformation>> lines;
  int nowLineIndex = 0;
  int nowColorIndex = 0;
  int nowLineColorIndex = 0;
  RendererPlan ringRendererPlan;
  engine::Color _startColorPlan{};
};

}  // namespace qylvane
