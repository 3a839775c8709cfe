// A spinner: turns its object about the screen's axis at a steady speed, for as long as it is
// enabled (the account window's waiting page shows one while a request runs).
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane::account {

class AutoRotate : public engine::Behaviour {
 public:
  // Degrees per second; positive turns counter-clockwise.
  float speed = 0;

 protected:
  void Update() override;
};

}  // namespace qylvane::account
