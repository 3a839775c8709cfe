// Moves its object under another transform, at start when `autoRun` is set or when `Run` is called;
// a missing parent moves it to the roots.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace qylvane::behaviours {

class BeChildOf : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> parent;
  bool keepWorldPosition = true;
  bool autoRun = false;

  void Run();

 protected:
  void Start() override;
};

}  // namespace qylvane::behaviours
