// Draws the level's lines each frame: redraws the segments that cross canvases, moves each line's judge
// ring along its line, and colours lines and rings. The builder fills the groups and crossing segments.
#pragma once

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/level_update_order.h"

namespace qylvane {

class LevelInformation;
class LineInformation;
class LinesGroupInformation;

class LineControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kLines;

  engine::Ref<LevelInformation> levelInformation;
  // Segments that cross canvases, redrawn every frame.
  std::vector<engine::Ref<LineInformation>> dynamicLines;
  // One per chart line, in chart order.
  std::vector<engine::Ref<LinesGroupInformation>> lineGroups;
};

}  // namespace qylvane
