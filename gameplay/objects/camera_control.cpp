/*
 * Sets the camera rig's scale and position each frame from the chart's keys, while the level clock
 * plays. Scale is worked out before position because the final offset is multiplied by it. With an
 * empty key list the last scale or xPosition stays in use.
 */
#include "gameplay/objects/camera_control.h"

#include "engine/core/transform.h"
#include "gameplay/chart/key_point_timeline.h"
#include "gameplay/level/level_clock_state.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_scene.h"

namespace qylvane {

using InLevel::KeyPointTimeline;

void CameraControl::Update() {
  if (!levelInformation || !LevelClockState::Plays(*levelInformation)) return;
  _nowTime = levelInformation->nowTime;
  _screenWidth = levelInformation->sceneWidth;
  engine::Transform& rig = transform();

  // Before the first key the stored key stays current (key 0 at first).
  const auto& scaleKeys = cameraMoveData.scaleKeyPoints;
  if (!scaleKeys.empty()) {
    const int current = KeyPointTimeline::CurrentKey(scaleKeys, _nowTime);
    if (current >= 0) _scaleKeyPointsIndex = current;
    // The stored index outlives a frame, so it could point past the end of a shorter key list put
    // in later.
    if (_scaleKeyPointsIndex >= static_cast<int>(scaleKeys.size())) _scaleKeyPointsIndex = 0;
    scale = KeyPointTimeline::EasedValue(scaleKeys, _scaleKeyPointsIndex, _nowTime);
    rig.SetLocalScale({scale, scale, scale});
  }

  const auto& xKeys = cameraMoveData.xPositionKeyPoints;
  if (!xKeys.empty()) {
    const int current = KeyPointTimeline::CurrentKey(xKeys, _nowTime);
    if (current >= 0) _xPositionKeyPointsIndex = current;
    if (_xPositionKeyPointsIndex >= static_cast<int>(xKeys.size())) _xPositionKeyPointsIndex = 0;
    // The rig carries the content, so it moves opposite to the chart's camera.
    xPosition = _screenWidth * -KeyPointTimeline::EasedValue(xKeys, _xPositionKeyPointsIndex, _nowTime);
  }
  // Scaling the offset keeps the same content point centred at any zoom: an xPosition of -2 at
  // scale 1.5 puts the rig at -3.
  rig.SetLocalPosition({xPosition * scale, LevelScene::kRigY, 0.0f});
}

}  // namespace qylvane
