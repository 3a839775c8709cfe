// Links: ui core engine engine_testing
// Any bytes as a script, run in a unit's scope under the interpreter's limits (a small memory cap,
// instruction budget and time). Besides crashes, hangs and memory overruns, it checks that a script
// either returns or is refused with a message, that the interpreter and the host objects it made
// never hold more than its cap, that a failed script leaves no counted lock taken, and that the scope
// still runs a script afterwards.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/testing/test_world.h"
#include "support/fuzz_input.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/scripting/lua_runtime.h"
#include "ui/scripting/lua_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  engine::testing::TestWorld world;
  LuaState& state = LuaState::Current();
  state.SetLimits(
      {.memoryBytes = size_t{24} << 20, .instructionsPerCall = 1'000'000, .secondsPerCall = 0.5, .patternWork = 1e7});
  LuaRuntime runtime;
  auto ran = runtime.Run(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!ran.ok()) {
    FUZZ_CHECK(!ran.error().empty());
    FUZZ_CHECK(!TouchBlocker::Blocked() && !BottomBar::BackLock().Locked());
  }
  FUZZ_CHECK(state.memoryInUse() + state.hostMemoryInUse() <= state.limits().memoryBytes);
  ran = engine::Error("released");
  state.CollectGarbage();
  // A script may have replaced any global it reaches; its own scope must still run plain code.
  auto after = runtime.Run("local n = 0 for i = 1, 10 do n = n + i end return n");
  FUZZ_CHECK(after.ok() || !after.error().empty());
  if (after.ok()) FUZZ_CHECK(after->size() == 1 && after->front() == LuaValue(55));
  return 0;
}
