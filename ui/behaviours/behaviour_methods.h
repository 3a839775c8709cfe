// The methods of the small scene behaviours that scene data calls by name ("InvokeBack", "Run",
// "SetAsVisible", "Invoke", "OpenLink", "StartNextScene" with "Level,0.5"...), entered in the runtime's
// method registry once. A bool argument is stored as an int (0 is false); an object argument as any
// component of that object.
#pragma once

namespace qylvane::behaviours {

class BehaviourMethods {
 public:
  // Registers them the first time it is called in a runtime.
  static void EnsureRegistered();
};

}  // namespace qylvane::behaviours
