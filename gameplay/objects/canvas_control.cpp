/*
 * Works out each canvas's floor position, floor speed and x position from its chart keys, then
 * moves the matching transforms. The result lists run parallel to canvasMoveData and are resized
 * when its length changes. A canvas without keys of one kind keeps its previous value, which is 0
 * after Allocate.
 */
#include "gameplay/objects/canvas_control.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/chart/key_point_timeline.h"
#include "gameplay/level/level_clock_state.h"
#include "gameplay/level/level_information.h"

namespace qylvane {

using InLevel::KeyPointTimeline;

void CanvasControl::Start() {
  // The speed is copied once here, so a later change on the level does not reach the canvases.
  if (levelInformation) speed = levelInformation->speed;
  Allocate();
}

void CanvasControl::Allocate() {
  const size_t count = canvasMoveData.size();
  floorPositions.assign(count, 0.0f);
  floorSpeeds.assign(count, 0.0f);
  xPositions.assign(count, 0.0f);
}

void CanvasControl::Update() {
  if (!levelInformation || !LevelClockState::Plays(*levelInformation)) return;
  const LevelInformation& info = *levelInformation;
  // A chart swapped in after Start still gets one entry per canvas.
  if (floorPositions.size() != canvasMoveData.size()) Allocate();
  nowTime = info.nowTime;
  screenWidth = info.sceneWidth;

  for (size_t i = 0; i < canvasMoveData.size(); ++i) {
    const InLevel::CanvasMove& move = canvasMoveData[i];
    if (!move.speedKeyPoints.empty()) {
      // Before the first key the canvas extrapolates backwards from key 0.
      const int current = std::max(KeyPointTimeline::CurrentKey(move.speedKeyPoints, nowTime), 0);
      const InLevel::KeyPoint& key = move.speedKeyPoints[current];
      floorSpeeds[i] = key.value;
      // A key at floor position 10 with value 2 gives 13 once 1.5 of real time has passed since
      // it.
      floorPositions[i] =
          key.floorPosition + InLevel::ChartTime::ChartTimeRageToRealTime(info.chart, key.time, nowTime) * key.value;
    }
    if (!move.xPositionKeyPoints.empty()) {
      const int current = std::max(KeyPointTimeline::CurrentKey(move.xPositionKeyPoints, nowTime), 0);
      xPositions[i] = KeyPointTimeline::EasedValue(move.xPositionKeyPoints, current, nowTime) * screenWidth;
    }
  }

  // The transform list may be shorter than the chart data or hold empty references; those canvases
  // still get their computed values.
  for (size_t i = 0; i < canvasTransforms.size() && i < canvasMoveData.size(); ++i) {
    if (!canvasTransforms[i]) continue;
    // Speed stretches only the drawn distance: floor position 13 at speed 2 puts the canvas at y =
    // -26, while floorPositions keeps 13.
    canvasTransforms[i]->SetLocalPosition({xPositions[i], -floorPositions[i] * speed, 0.0f});
  }
}

}  // namespace qylvane
