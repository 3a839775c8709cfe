// Makes a miss mark fly off on a random arc: it rises to a random height and falls, drifting sideways
// at a random speed and spinning against its drift.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane {

class MissCrossControl : public engine::Behaviour {
 public:
  float horizonMoveDynamicRange = 0.0f;
  float horizonMoveDeadZone = 0.0f;
  float rotateSpeedScale = 0.0f;
  float parabolaTopDynamicRange = 0.0f;
  float parabolaTopDeadZone = 0.0f;
  float parabolaSpeedScale = 0.0f;

  float horizonSpeed = 0.0f;
  float parabolaProgress = 0.0f;
  float parabolaOffset = 0.0f;

  // One frame of flight over `dt` seconds.
  void Fly(float dt);

 protected:
  void OnEnable() override;
  void Update() override;
};

}  // namespace qylvane
