// Draws the level's lines each frame: redraws the segments that cross canvases, moves each line's judge
// ring along its line, colours lines and rings, and lends a renderer to each segment only while it lies
// inside the visible window around its canvas's floor position. The builder fills the groups and
// crossing segments.
#pragma once

#include <array>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "gameplay/chart/line_point.h"
#include "gameplay/level/level_update_order.h"

namespace qylvane {

class CanvasControl;
class LevelInformation;
class LineInformation;
class LinesGroupInformation;

class LineControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kLines;
  // The visible window around a canvas's floor position F at note speed s: from F - kBehind / s to
  // F + kAhead / s.
  static constexpr float kAhead = 8.0f;
  static constexpr float kBehind = 3.0f;

  engine::Ref<LevelInformation> levelInformation;
  // Segments that cross canvases, redrawn every frame.
  std::vector<engine::Ref<LineInformation>> dynamicLines;
  // One per chart line, in chart order.
  std::vector<engine::Ref<LinesGroupInformation>> lineGroups;
  engine::Ref<CanvasControl> _canvasControl;
  float _nowTime = 0.0f;
  float _sceneWidth = 0.0f;
  float _speed = 0.0f;
  float _gameSceneScale = 1.0f;
  engine::Vector3 startPosition{};
  engine::Vector3 endPosition{};
  engine::Vector3 newLinePosition{};
  std::array<engine::Vector3, 101> linePositions{};
  int easeType = 0;
  int linePointCount = 0;

  // How finely a crossing segment `distance` world units long is redrawn: every step-th sample.
  static int CrossingSampleStep(float distance);
  // True while the level clock plays (and the level is built): the level's components move only then.
  static bool ClockPlays(const LevelInformation& info);

  // The current floor position of the canvas at `canvasIndex` (0 when there is none).
  float CanvasFloor(int canvasIndex) const;
  bool IsAhead(float floorPosition, int canvasIndex) const;
  bool IsBehind(float floorPosition, int canvasIndex) const;
  // Outside when both points are ahead or both are behind; each point is measured on its own canvas.
  bool Outside(const InLevel::LinePoint& start, const InLevel::LinePoint& end) const;

 protected:
  void Update() override;

 private:
  // Static segments of one canvas ordered by the low and by the high end of their floor range, with
  // how many of each order the window has passed: a segment is inside when its low end is below the
  // window's top and its high end above its bottom. Moving the two counts touches only the segments
  // that enter or leave.
  struct CanvasSweep {
    std::vector<LineInformation*> byLow;
    std::vector<float> low;
    std::vector<LineInformation*> byHigh;
    std::vector<float> high;
    size_t belowTop = 0;
    size_t belowBottom = 0;
  };

  void Prepare();
  void ReadFrame();
  void RedrawCrossing(LineInformation& segment);
  void SweepStatic();
  void UpdateRing(LinesGroupInformation& group);
  void UpdateGroup(LinesGroupInformation& group);
  void SetShown(LineInformation& segment, bool shown);
  void ApplyLineColor(LineInformation& segment, const LinesGroupInformation& group);

  bool prepared_ = false;
  float cameraScale_ = 1.0f;
  std::vector<CanvasSweep> sweeps_;
  // Static segments whose window state changed this frame (reused).
  std::vector<LineInformation*> changed_;
};

}  // namespace qylvane
