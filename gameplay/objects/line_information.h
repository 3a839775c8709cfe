// One drawn segment of a chart line: its two points, whether it stays on one canvas (drawn once) or
// crosses canvases (redrawn every frame towards its end marker), and the plan of its line renderer.
// Consecutive static segments of one colour merge into a run drawn by the run's first segment.
#pragma once

#include <span>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "gameplay/chart/line_point.h"
#include "gameplay/objects/renderer_plan.h"

namespace engine {
class LineRenderer;
}

namespace qylvane {

class LinesGroupInformation;
class NoteInformation;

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

  // Each stores the plan and, while a renderer is borrowed, applies it.
  void SetStartColor(engine::Color color);
  void SetEndColor(engine::Color color);
  // Points relative to the segment's start, in the segment's own space; the first `count` are used.
  void SetPositions(std::span<const engine::Vector3> positions);
  void SetPositions(std::span<const engine::Vector3> positions, int count);
  // Borrows a renderer (unless one is held) and applies count, positions and both colours.
  void Appear();
  // Returns the renderer.
  void Disappear();

  // Kept by the line and note controls, built once when the level starts drawing: the segment's notes
  // by floor position and the next one not yet shown, its holds, its notes that move every frame, and
  // whether it lies inside the visible window.
  std::vector<NoteInformation*> _notes;
  int _nextNote = 0;
  std::vector<NoteInformation*> _holds;
  std::vector<NoteInformation*> _movingNotes;
  bool _inWindow = false;
  bool _belowTop = false;
  bool _aboveBottom = true;
  int _visibleSlot = -1;

 private:
  engine::LineRenderer* Renderer() const;

  // The borrowed object's line renderer, found once per borrowed object rather than on every call.
  mutable engine::Ref<engine::GameObject> rendererOwner_;
  mutable engine::Ref<engine::LineRenderer> renderer_;
};

}  // namespace qylvane
