#include "ui/scripting/lua_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "ui/scripting/lua_state.h"

namespace {

using qylvane::LuaLimits;
using qylvane::LuaRuntime;
using qylvane::LuaState;
using qylvane::LuaValue;

std::vector<LuaValue> RunOk(LuaRuntime& runtime, const std::string& script) {
  auto result = runtime.Run(script);
  EXPECT_TRUE(result.ok()) << script << ": " << result.error();
  return result.ok() ? *result : std::vector<LuaValue>{};
}

std::string RunError(LuaRuntime& runtime, const std::string& script) {
  auto result = runtime.Run(script);
  EXPECT_FALSE(result.ok()) << script;
  return result.error();
}

TEST(LuaRuntime, EachScopeKeepsItsOwnNamesAndGlobalReachesTheSharedOnes) {
  engine::testing::TestWorld world;
  LuaRuntime first, second;
  RunOk(first, "x = 1\nGlobal.shared = 'both'\nfunction f() return x end");
  EXPECT_EQ(RunOk(second, "return x, f, shared"), (std::vector<LuaValue>{{}, {}, "both"}));
  EXPECT_EQ(RunOk(first, "return f(), shared, Global.x"), (std::vector<LuaValue>{1, "both", {}}));
  // Library names come through from the interpreter's globals.
  EXPECT_EQ(RunOk(second, "return string.upper('a'), math.max(2, 3)"), (std::vector<LuaValue>{"A", 3}));
  ASSERT_TRUE(second.Set("y", LuaValue("set")).ok());
  EXPECT_EQ(*second.Get("y"), LuaValue("set"));
  EXPECT_EQ(*first.Get("y"), LuaValue());
  EXPECT_EQ(*first.Get("shared"), LuaValue("both"));
}

TEST(LuaRuntime, GivesTheChunksReturnValuesAndNoneWhenItReturnsNothing) {
  engine::testing::TestWorld world;
  LuaRuntime runtime;
  EXPECT_TRUE(RunOk(runtime, "local a = 1").empty());
  auto values = RunOk(runtime, "return 7, 2.5, 'text', true, nil, {1, 2}, function() end");
  ASSERT_EQ(values.size(), 7u);
  EXPECT_EQ(values[0], LuaValue(7));
  EXPECT_TRUE(values[0].IsInteger());
  EXPECT_EQ(values[1], LuaValue(2.5));
  EXPECT_EQ(values[2], LuaValue("text"));
  EXPECT_EQ(values[3], LuaValue(true));
  EXPECT_TRUE(values[4].IsNil());
  EXPECT_TRUE(values[5].IsReference());
  EXPECT_TRUE(values[6].IsReference());
  // A table handed back is the very same table.
  ASSERT_TRUE(runtime.Set("t", values[5]).ok());
  EXPECT_EQ(RunOk(runtime, "return t[2], #t"), (std::vector<LuaValue>{2, 2}));
}

TEST(LuaRuntime, AScriptErrorComesBackWithTheChunkNameAndTheScopeStaysUsable) {
  engine::testing::TestWorld world;
  LuaRuntime runtime;
  EXPECT_NE(RunError(runtime, "return 1 +").find("[string \"chunk\"]:1:"), std::string::npos);
  EXPECT_NE(RunError(runtime, "error('boom')").find("boom"), std::string::npos);
  EXPECT_NE(RunError(runtime, "error({})").find("table"), std::string::npos);
  EXPECT_EQ(RunOk(runtime, "return 1"), std::vector<LuaValue>{1});
  runtime.Dispose();
  EXPECT_FALSE(runtime.Run("return 1").ok());
}

TEST(LuaRuntime, RefusesFilesTheSystemAndBinaryChunks) {
  engine::testing::TestWorld world;
  LuaRuntime runtime;
  EXPECT_EQ(RunOk(runtime,
                  "return io == nil, os == nil, dofile == nil, loadfile == nil, require == nil, package == nil, "
                  "debug == nil"),
            (std::vector<LuaValue>{true, true, true, true, true, true, true}));
  // load keeps working for text, but never for a precompiled chunk, whatever mode is asked.
  EXPECT_EQ(RunOk(runtime, "return load('return 2')()"), std::vector<LuaValue>{2});
  auto refused = RunOk(runtime, "return load(string.dump(function() return 1 end), 'b', 'b')");
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_TRUE(refused[0].IsNil());
  EXPECT_NE(refused[1].AsString().find("binary chunk"), std::string::npos);
  EXPECT_NE(RunError(runtime, std::string("\x1bLua\x54\x00", 6)).find("binary chunk"), std::string::npos);
}

TEST(LuaRuntime, StopsARunawayScriptEvenWhenItCatchesTheStop) {
  engine::testing::TestWorld world;
  LuaState::Current().SetLimits({.instructionsPerCall = 200'000});
  LuaRuntime runtime;
  for (const char* script : {"while true do end", "local function f() return f() end return f()",
                             "while true do pcall(function() while true do end end) end",
                             "local co = coroutine.wrap(function() while true do end end) co()",
                             "while true do pcall(pcall, pcall, error, 'x') end",
                             "xpcall(function() while true do end end, function() while true do end end)"}) {
    EXPECT_NE(RunError(runtime, script).find("instructions"), std::string::npos) << script;
  }
  // Finalizers run with the budget's check off, so scripts may not make them.
  EXPECT_NE(RunError(runtime, "setmetatable({}, {__gc = function() while true do end end}) collectgarbage()")
                .find("finalizers"),
            std::string::npos);
  // A message handler still gets the error and gives the second result.
  EXPECT_EQ(RunOk(runtime, "return xpcall(function(x) error(x, 0) end, function(m) return m .. '!' end, 'e')"),
            (std::vector<LuaValue>{false, "e!"}));
  EXPECT_EQ(RunOk(runtime, "return xpcall(function(a, b) return a + b end, print, 1, 2)"),
            (std::vector<LuaValue>{true, 3}));
  EXPECT_EQ(RunOk(runtime, "return getmetatable(setmetatable({}, {__index = {v = 3}})).__index.v"),
            std::vector<LuaValue>{3});
  // Each call from the game has its own budget.
  EXPECT_EQ(RunOk(runtime, "local n = 0 for i = 1, 10000 do n = n + i end return n"), std::vector<LuaValue>{50005000});
}

TEST(LuaRuntime, RefusesMemoryPastTheCapAndRecovers) {
  engine::testing::TestWorld world;
  LuaState& state = LuaState::Current();
  LuaRuntime runtime;
  state.CollectGarbage();
  state.SetLimits({.memoryBytes = state.memoryInUse() + (size_t{4} << 20)});
  for (const char* script : {"local t = {} for i = 1, 1e8 do t[i] = i end", "return string.rep('x', 1 << 30)",
                             "local s = 'x' while true do s = s .. s end"}) {
    EXPECT_NE(RunError(runtime, script).find("not enough memory"), std::string::npos) << script;
    EXPECT_LE(state.memoryInUse(), state.limits().memoryBytes);
  }
  state.CollectGarbage();
  EXPECT_EQ(RunOk(runtime, "local t = {} for i = 1, 1000 do t[i] = i end return #t"), std::vector<LuaValue>{1000});
}

TEST(LuaRuntime, RefusesAPatternSearchTooCostlyToInterrupt) {
  engine::testing::TestWorld world;
  LuaRuntime runtime;
  EXPECT_NE(RunError(runtime, "return string.rep('a', 100000):find('.-.-.-.-b')").find("pattern too costly"),
            std::string::npos);
  EXPECT_NE(RunError(runtime, "local s = string.rep('a', 100000) return s:match('(.-)(.-)(.-)$')").find("pattern"),
            std::string::npos);
  EXPECT_NE(RunError(runtime, "return (string.rep('a', 100000):gsub('.-.-.-.-b', 'x', 1))").find("pattern"),
            std::string::npos);
  // Ordinary searches, and plain finds of any size, go through.
  EXPECT_EQ(RunOk(runtime, "return ('key=value'):match('(%w+)=(%w+)')"), (std::vector<LuaValue>{"key", "value"}));
  EXPECT_EQ(RunOk(runtime, "return string.rep('a', 100000):find('.-.-.-b', 1, true)"), std::vector<LuaValue>{{}});
}

}  // namespace
