// The methods of the code atoms, tweens and widgets that scene data calls by name ("Send" with a
// message on any atom, "Play" on a tween or group, "NowIndex" on a multi-state button), entered in
// the runtime's method registry once.
#pragma once

namespace qylvane {

class AtomMethods {
 public:
  // Registers them the first time it is called in a runtime.
  static void EnsureRegistered();
};

}  // namespace qylvane
