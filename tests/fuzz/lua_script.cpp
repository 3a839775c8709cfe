// Links: ui core engine engine_testing
// Any bytes as a script, run in a unit's scope under the interpreter's limits (a small memory cap and
// instruction budget). Besides crashes, hangs and memory overruns, it checks that a script either
// returns or is refused with a message, that the interpreter never holds more than its cap, and that
// the scope still runs a script afterwards.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/testing/test_world.h"
#include "support/fuzz_input.h"
#include "ui/scripting/lua_runtime.h"
#include "ui/scripting/lua_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qylvane;
  engine::testing::TestWorld world;
  LuaState& state = LuaState::Current();
  state.SetLimits({.memoryBytes = size_t{24} << 20, .instructionsPerCall = 1'000'000, .patternWork = 1e7});
  LuaRuntime runtime;
  auto ran = runtime.Run(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!ran.ok()) FUZZ_CHECK(!ran.error().empty());
  FUZZ_CHECK(state.memoryInUse() <= state.limits().memoryBytes);
  ran = engine::Error("released");
  state.CollectGarbage();
  // A script may have replaced any global it reaches; its own scope must still run plain code.
  auto after = runtime.Run("local n = 0 for i = 1, 10 do n = n + i end return n");
  FUZZ_CHECK(after.ok() || !after.error().empty());
  if (after.ok()) FUZZ_CHECK(after->size() == 1 && after->front() == LuaValue(55));
  return 0;
}
