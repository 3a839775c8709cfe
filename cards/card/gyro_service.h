// The phone's turning for the card shadows: once a frame, the rotation about the device's y axis during
// the last frame (rate times the game clock's delta). One per process: a second one destroys its own
// object and the first keeps serving. Without a gyroscope (the desktop) `Delta` keeps its last value,
// 0 from the start; a present device that is off is switched on, and read from the next frame.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class GyroService : public engine::Behaviour {
 public:
  static GyroService* instance();
  static float Delta();

 protected:
  void Start() override;
  void Update() override;

 private:
  struct State {
    engine::Ref<GyroService> instance;
    float delta = 0;
  };
  static State& Current();
};

}  // namespace qylvane
