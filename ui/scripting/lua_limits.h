// LuaLimits: what one script may spend. Scenes may carry downloaded scripts, so a runaway loop or an
// allocation spree ends in a script error instead of freezing or exhausting the game.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qylvane {

struct LuaLimits {
  // All memory of the interpreter together, every scope and every script.
  size_t memoryBytes = size_t{64} << 20;
  // Instructions one call from the game may run (a chunk, a field read, one coroutine step).
  uint64_t instructionsPerCall = 50'000'000;
  // Work a string pattern search may take, estimated from the subject's and pattern's sizes and the
  // pattern's repetitions (the search itself cannot be interrupted).
  double patternWork = 2e8;
};

}  // namespace qylvane
