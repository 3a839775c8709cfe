// One drawn segment of a chart line: its two points, whether it stays on one canvas (drawn once) or
// crosses canvases (redrawn every frame towards its end marker), and the plan of its line renderer.
// Consecutive static segments of one colour merge into a run drawn by the run's first segment.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "gameplay/line_point.h"
#include "gameplay/renderer_plan.h"

namespace qylvane {

class LinesGroupInformation;

class LineInformation : public engine::Behaviour {
 public:
  bool lineIsStatic = false;
  // Position of its canvas in the canvas list.
  int canvasIndex = 0;
  // Merged into an earlier segment's renderer; draws nothing of its own.
  bool asData = false;
  InLevel::LinePoint startLinePoint;
  InLevel::LinePoint endLinePoint;
  // End marker of a crossing segment.
  engine::Ref<engine::Transform> endTransform;
  RendererPlan lineRendererPlan;
  // Heads a merged run.
  bool hasEndLine = false;
  bool isVisible = false;
  // The run's last segment (set on a run's head once a segment merges into it).
  engine::Ref<LineInformation> endLineInformation;
  engine::Ref<LinesGroupInformation> linesGroup;
  engine::Color _startColorPlan{};
  engine::Color _endColorPlan{};
  std::vector<engine::Vector3> _positionsPlan;
  int _positionCountPlan = 0;

  void SetStartColor(engine::Color color) { _startColorPlan = color; }
  void SetEndColor(engine::Color color) { _endColorPlan = color; }
  // Points relative to the segment's start, in the segment's own space.
  void SetPositions(std::vector<engine::Vector3> positions) {
    _positionCountPlan = static_cast<int>(positions.size());
    _positionsPlan = std::move(positions);
  }
};

}  // namespace qylvane
