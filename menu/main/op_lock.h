// One accepted action per frame: the first tap of a frame that asks takes the lock, later ones in the
// same frame are refused, and the lock is free again once every update of the frame has run (at the
// frame's end). The main menu keeps one (`MainMenu()`), shared by its page buttons, its back action, the
// mail panel and the player bar's card button; the card holder, the collections scene and the
// make-card panel each keep their own. Main thread only.
#pragma once

#include <cstdint>

namespace qylvane::menu {

class OpLock {
 public:
  OpLock();
  ~OpLock();
  OpLock(const OpLock&) = delete;
  OpLock& operator=(const OpLock&) = delete;

  // True, taking the lock, when it is free in this frame; false when an action took it already.
  bool Acquire();
  bool taken() const { return taken_; }

  // The main menu's lock: one per runtime.
  static OpLock& MainMenu();

 private:
  bool taken_ = false;
  uint64_t hook_ = 0;
};

}  // namespace qylvane::menu
