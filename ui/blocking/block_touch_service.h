// Blocks touches and the back key (or the back key alone) for a fixed time of game time, around short
// animations. The release is counted on the app root, so it outlives the screen that asked.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane {

class BlockTouchService : public engine::Behaviour {
 public:
  // Takes the normal touch lock and the back lock and gives both back after `seconds`. Without a live,
  // active app root to count on, nothing is taken (logged): the block could never be given back.
  static void Block(double seconds);
  // The same, for editor event bindings.
  void BlockTouch(double seconds) { Block(seconds); }
  // The back lock alone, given back after `seconds`.
  void BlockBack(double seconds);
};

}  // namespace qylvane
