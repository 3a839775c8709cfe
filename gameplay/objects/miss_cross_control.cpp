/*
 * Draws new flight values and resets the pose whenever the mark is enabled, then moves it by the
 * game clock's time step.
 */
#include "gameplay/objects/miss_cross_control.h"

#include "core/app/game_clock.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"

namespace qylvane {

void MissCrossControl::OnEnable() {
  engine::Random& random = engine::Runtime::Current().Get<engine::Random>();
  const float r = random.Float(-horizonMoveDynamicRange, horizonMoveDynamicRange);
  // Pushes the speed away from zero: range 2 with dead zone 1 gives -3 to -1 or 1 to 3.
  horizonSpeed = r >= 0 ? r + horizonMoveDeadZone : r - horizonMoveDeadZone;
  const float q = random.Float(0.0f, parabolaTopDynamicRange);
  parabolaProgress = -q - parabolaTopDeadZone;
  // Makes the starting height 0: from progress -2, height is 4 minus progress squared, peaking at
  // 4.
  parabolaOffset = parabolaProgress * parabolaProgress;
  transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  transform().SetLocalRotationZ(0.0f);
}

void MissCrossControl::Update() { Fly(GameClock::Current().DeltaTime()); }

void MissCrossControl::Fly(float dt) {
  transform().Rotate(horizonSpeed * -dt * rotateSpeedScale);
  parabolaProgress += dt * parabolaSpeedScale;
  const engine::Vector3 p = transform().localPosition();
  transform().SetLocalPosition({p.x + dt * horizonSpeed, parabolaOffset - parabolaProgress * parabolaProgress, p.z});
}

}  // namespace qylvane
