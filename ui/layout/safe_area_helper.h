// Moves (or, with shrink, shortens) its rectangle once when it starts so that it clears the part of
// the screen's bottom that a notch or home indicator covers. `Size` is the inset in pixels, which
// screens also use to place elements.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane {

class SafeAreaHelper : public engine::Behaviour {
 public:
  // Scene data.
  bool shrink = false;

  // The safe area's bottom edge when it is above 0, else the screen height less the safe area's.
  static float Size();

 protected:
  void Start() override;
};

}  // namespace qylvane
