// Marks a scene object that exists only for trying a scene on its own: it removes its object when it
// wakes inside the running game (an app root exists) or when told to always.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane {

class TestObject : public engine::Behaviour {
 public:
  bool destroyOnPlay = false;

 protected:
  void Awake() override;
};

}  // namespace qylvane
