/*
 * Reparents its object, from `Start` or on call, reading `parent` afresh at each run.
 */
#include "ui/behaviours/be_child_of.h"

namespace qylvane::behaviours {

void BeChildOf::Start() {
  if (autoRun) Run();
}

void BeChildOf::Run() {
  engine::Transform* target = parent.Get();
  gameObject().SetParent(target ? &target->gameObject() : nullptr, keepWorldPosition);
}

}  // namespace qylvane::behaviours
