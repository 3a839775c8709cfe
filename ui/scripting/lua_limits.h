// LuaLimits: what one script may spend. Scenes may carry downloaded scripts, so a runaway loop or an
// allocation spree ends in a script error instead of freezing or exhausting the game.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qylvane {

struct LuaLimits {
  // All memory of the interpreter together, every scope and every script, with what the host objects
  // made for scripts take (parsed and written JSON documents, readers).
  size_t memoryBytes = size_t{64} << 20;
  // Instructions one call from the game may run (a chunk, a field read, or every step of one coroutine
  // a unit runs together). Library functions that loop inside (table.move, table.sort, table.concat)
  // count the elements they walk.
  uint64_t instructionsPerCall = 50'000'000;
  // Wall time one call from the game may run for, counted as the instructions are (a coroutine's steps
  // together, not the frames between them).
  double secondsPerCall = 0.25;
  // Work a string pattern search may take, estimated from the subject's and pattern's sizes and the
  // pattern's repetitions (the search itself cannot be interrupted).
  double patternWork = 2e8;
};

}  // namespace qylvane
