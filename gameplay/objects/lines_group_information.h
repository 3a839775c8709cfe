// One chart line in the level scene: its segments in order, its judge ring and the colour keys of the
// line and the ring.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "gameplay/chart/color_key_point.h"
#include "gameplay/objects/renderer_plan.h"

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
  // White until the ring colour keys say otherwise, so that a line without them still shows its ring.
  engine::Color _startColorPlan = engine::Color::White();

  // Stores the ring's colour and applies it to a borrowed ring.
  void SetColor(engine::Color color);
  engine::Color color() const { return _startColorPlan; }
  // Borrows a ring renderer (unless one is held) and colours it.
  void Appear();
  // Returns the ring renderer.
  void Disappear();

  // Kept by the line control: the group's segments now shown, in no order.
  std::vector<LineInformation*> _visibleLines;
};

}  // namespace qylvane
