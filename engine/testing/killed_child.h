// A crash, for tests of what survives one: `RunThenKill(work)` runs `work` in a child process and
// ends the child with SIGKILL the moment the work returns, as `kill -9` or a power cut would end the
// game. Nothing runs after the work in the child (no exit handlers, no destructors of what outlives the
// work), so only what the work itself put on disk is left for the parent to read. What the work makes
// to stand for the running game must therefore outlive it (made with `new`): a destructor that ran as
// the work returned would do what the crash never lets happen.
#pragma once

#include <functional>

#include "engine/core/result.h"

namespace engine::testing {

// A failure when the child could not be started, when the work threw or the child ended on its own
// before the work was done, or when the child did not end by the kill.
Result<void> RunThenKill(const std::function<void()>& work);

}  // namespace engine::testing
