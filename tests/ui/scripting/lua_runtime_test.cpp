/*
 * Runs scripts in Lua scopes and checks what they can reach and what stops them. Each LuaRuntime
 * is a scope with its own names over one shared interpreter, LuaState::Current(); Run returns the
 * chunk's values or an error message, and Set and Get pass single values in and out. Limits on
 * instructions, seconds and memory are set on the shared state, so they hold for the scopes on top
 * of it. Several tests finish with an ordinary script, to show that a stopped one leaves its scope
 * usable.
 */
#include "ui/scripting/lua_runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/scripting/lua_state.h"

namespace {

using qylvane::LuaLimits;
using qylvane::LuaRuntime;
using qylvane::LuaState;
using qylvane::LuaValue;

// On failure this records the script with its error and returns an empty list, so a caller's
// comparison never reads the value of a failed result.
std::vector<LuaValue> RunOk(LuaRuntime& runtime, const std::string& script) {
  auto result = runtime.Run(script);
  EXPECT_TRUE(result.ok()) << script << ": " << result.error();
  return result.ok() ? *result : std::vector<LuaValue>{};
}

// Hands back the message so that callers can check why a script was refused, not merely that it
// was.
std::string RunError(LuaRuntime& runtime, const std::string& script) {
  auto result = runtime.Run(script);
  EXPECT_FALSE(result.ok()) << script;
  return result.error();
}

TEST(LuaRuntime, EachScopeKeepsItsOwnNamesAndGlobalReachesTheSharedOnes) {
  engine::testing::TestWorld world;
  LuaRuntime first, second;
  RunOk(first, "x = 1\nGlobal.shared = 'both'\nfunction f() return x end");
  // The empty LuaValue is nil: x and f stay in the first scope, while a plain read of "shared"
  // falls through to the shared names.
  EXPECT_EQ(RunOk(second, "return x, f, shared"), (std::vector<LuaValue>{{}, {}, "both"}));
  // f still finds x in the scope that defined it, and Global.x is nil because a plain assignment
  // doesn't write to the shared table.
  EXPECT_EQ(RunOk(first, "return f(), shared, Global.x"), (std::vector<LuaValue>{1, "both", {}}));
  // Library names come through from the interpreter's globals.
  EXPECT_EQ(RunOk(second, "return string.upper('a'), math.max(2, 3)"), (std::vector<LuaValue>{"A", 3}));
  ASSERT_TRUE(second.Set("y", LuaValue("set")).ok());
  EXPECT_EQ(*second.Get("y"), LuaValue("set"));
  // Asking for a name that was never set succeeds and gives nil.
  EXPECT_EQ(*first.Get("y"), LuaValue());
  EXPECT_EQ(*first.Get("shared"), LuaValue("both"));
}

TEST(LuaRuntime, GivesTheChunksReturnValuesAndNoneWhenItReturnsNothing) {
  engine::testing::TestWorld world;
  LuaRuntime runtime;
  EXPECT_TRUE(RunOk(runtime, "local a = 1").empty());
  auto values = RunOk(runtime, "return 7, 2.5, 'text', true, nil, {1, 2}, function() end");
  // The nil in the middle keeps its place, so seven values come back and the later ones don't
  // shift.
  ASSERT_EQ(values.size(), 7u);
  EXPECT_EQ(values[0], LuaValue(7));
  // Integers and floats stay distinct on the way out, as they are in Lua.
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
  // An error value needn't be a string; for a table the message still has text, which names the
  // type.
  EXPECT_NE(RunError(runtime, "error({})").find("table"), std::string::npos);
  EXPECT_EQ(RunOk(runtime, "return 1"), std::vector<LuaValue>{1});
  runtime.Dispose();
  // A disposed scope answers Run with an error result.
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
  // load reports a refusal as standard Lua does, by returning nil and a message, so the script
  // itself ends well with two values.
  auto refused = RunOk(runtime, "return load(string.dump(function() return 1 end), 'b', 'b')");
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_TRUE(refused[0].IsNil());
  EXPECT_NE(refused[1].AsString().find("binary chunk"), std::string::npos);
  // These bytes open with the signature of a precompiled Lua chunk. The length 6 is given because
  // the last byte is zero, and a string built from the bare literal would end before it.
  EXPECT_NE(RunError(runtime, std::string("\x1bLua\x54\x00", 6)).find("binary chunk"), std::string::npos);
}

TEST(LuaRuntime, StopsARunawayScriptEvenWhenItCatchesTheStop) {
  engine::testing::TestWorld world;
  // Only the named limit is chosen here; the other fields take the defaults of LuaLimits.
  LuaState::Current().SetLimits({.instructionsPerCall = 200'000});
  LuaRuntime runtime;
  // Each script loops in a different way: a plain loop, tail calls that never deepen the stack, a
  // pcall that swallows the stop and goes round again, a coroutine, nested protected calls, and a
  // message handler that loops itself. If catching the stop were enough to go on, the third would
  // never end.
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
  // What follows the handler is passed to the function, so it returns 1 + 2 and the handler isn't
  // called.
  EXPECT_EQ(RunOk(runtime, "return xpcall(function(a, b) return a + b end, print, 1, 2)"),
            (std::vector<LuaValue>{true, 3}));
  // Metatables without a finalizer keep working, and getmetatable still shows the fields that were
  // set.
  EXPECT_EQ(RunOk(runtime, "return getmetatable(setmetatable({}, {__index = {v = 3}})).__index.v"),
            std::vector<LuaValue>{3});
  // Each call from the game has its own budget.
  EXPECT_EQ(RunOk(runtime, "local n = 0 for i = 1, 10000 do n = n + i end return n"), std::vector<LuaValue>{50005000});
}

TEST(LuaRuntime, RefusesMemoryPastTheCapAndRecovers) {
  engine::testing::TestWorld world;
  LuaState& state = LuaState::Current();
  LuaRuntime runtime;
  // Garbage is cleared first so that the cap below, 4 MiB above current use, is measured from live
  // memory.
  state.CollectGarbage();
  state.SetLimits({.memoryBytes = state.memoryInUse() + (size_t{4} << 20)});
  // Memory is asked for in three ways: a table that keeps growing, a single string of 1 GiB, and a
  // string that doubles each time round.
  for (const char* script : {"local t = {} for i = 1, 1e8 do t[i] = i end", "return string.rep('x', 1 << 30)",
                             "local s = 'x' while true do s = s .. s end"}) {
    EXPECT_NE(RunError(runtime, script).find("not enough memory"), std::string::npos) << script;
    // The request that would cross the cap is refused before it counts, so use stays within the
    // cap even right after the failure.
    EXPECT_LE(state.memoryInUse(), state.limits().memoryBytes);
  }
  // What the failed scripts built is now garbage; once it is collected, the same scope has room
  // for a small table under the same cap.
  state.CollectGarbage();
  EXPECT_EQ(RunOk(runtime, "local t = {} for i = 1, 1000 do t[i] = i end return #t"), std::vector<LuaValue>{1000});
}

TEST(LuaRuntime, RefusesAPatternSearchTooCostlyToInterrupt) {
  engine::testing::TestWorld world;
  LuaRuntime runtime;
  // With no 'b' in the text, the four lazy parts would be tried in every possible split, and the
  // work grows with a high power of the length. All of it happens inside one library call, where
  // no Lua instruction runs to be counted.
  EXPECT_NE(RunError(runtime, "return string.rep('a', 100000):find('.-.-.-.-b')").find("pattern too costly"),
            std::string::npos);
  EXPECT_NE(RunError(runtime, "local s = string.rep('a', 100000) return s:match('(.-)(.-)(.-)$')").find("pattern"),
            std::string::npos);
  EXPECT_NE(RunError(runtime, "return (string.rep('a', 100000):gsub('.-.-.-.-b', 'x', 1))").find("pattern"),
            std::string::npos);
  // Ordinary searches, and plain finds of any size, go through.
  EXPECT_EQ(RunOk(runtime, "return ('key=value'):match('(%w+)=(%w+)')"), (std::vector<LuaValue>{"key", "value"}));
  // The final true makes this a plain search, so the dots and dashes are ordinary characters; they
  // don't occur in the text and the answer is nil.
  EXPECT_EQ(RunOk(runtime, "return string.rep('a', 100000):find('.-.-.-b', 1, true)"), std::vector<LuaValue>{{}});
}

// Library functions that would loop inside, where no instruction is counted, are bounded too: the
// empty repetition answers at once, and walks over elements are charged for them.
TEST(LuaRuntime, StopsLibraryCallsThatWouldLoopInsideWithoutInstructions) {
  engine::testing::TestWorld world;
  LuaState::Current().SetLimits({.instructionsPerCall = 1'000'000});
  LuaRuntime runtime;
  EXPECT_EQ(RunOk(runtime, "return string.rep('', math.maxinteger), ('').rep('', math.maxinteger, '')"),
            (std::vector<LuaValue>{"", ""}));
  // A table whose length is far past what it holds: a border reached through a few far keys.
  RunOk(runtime, "far = {1, 2, 3, 4, 5, [8] = 8, [9] = 9} for i = 4, 50 do far[1 << i] = true end");
  // Lua may return any border as the length, meaning an index that is set while the next is not.
  // Here that is 2^50 although the table holds only 54 keys, so shifting elements up to the length
  // would take about 2^50 steps.
  ASSERT_EQ(RunOk(runtime, "return #far"), std::vector<LuaValue>{int64_t{1} << 50});
  // These walks run inside the library, so the budget of a million stops them only because
  // elements are charged to it. The last script joins empty strings, so its result doesn't grow
  // and the memory cap would not end it.
  for (const char* script : {
           "table.move({}, 1, 1e15, 1, {})",
           "table.move({}, math.mininteger, math.maxinteger, 1, {})",
           "table.insert(far, 1, 'x')",
           "table.remove(far, 1)",
           "table.sort(far)",
           // Each element read is a library call that itself loops over nothing.
           "local t = setmetatable({}, {__len = function() return 0 end, __index = table.concat}) "
           "return table.concat(t, '', 1, 1e15)",
           "local t = setmetatable({}, {__len = function() return 1e15 end, __index = function() return '' end}) "
           "return table.concat(t)",
       }) {
    EXPECT_NE(RunError(runtime, script).find("instructions"), std::string::npos) << script;
  }
  // A length metamethod could answer otherwise when the library asks it again: refused there.
  for (const char* script : {"table.insert(setmetatable({}, {__len = function() return math.maxinteger end}), 1, 1)",
                             "table.remove(setmetatable({}, {__len = function() return 2 end}))",
                             "table.sort(setmetatable({}, {__len = function() return 2 end}))"}) {
    // table.concat is not among these: below, it joins a table whose __len gives 2 into "12".
    EXPECT_NE(RunError(runtime, script).find("__len metamethod"), std::string::npos) << script;
  }
  // Ordinary uses are untouched.
  EXPECT_EQ(RunOk(runtime, R"(
    local t = {3, 1, 2}
    table.sort(t)
    table.insert(t, 1, 0)
    table.insert(t, 9)
    local removed = table.remove(t, 2)
    table.move(t, 1, 2, 3)
    return table.concat(t, ','), removed, string.rep('ab', 3, '-'), table.concat({}, ','),
           table.concat(setmetatable({}, {__len = function() return 2 end, __index = function(_, i) return i end})))"),
            (std::vector<LuaValue>{"0,2,0,2", 1, "ab-ab-ab", "", "12"}));
}

TEST(LuaRuntime, ACallIsStoppedByTheClockAsWellAsByItsInstructions) {
  engine::testing::TestWorld world;
  // 2^50 instructions are out of reach in the time allowed, so the limit of 0.05 s is the one that
  // stops these scripts.
  LuaState::Current().SetLimits({.instructionsPerCall = uint64_t{1} << 50, .secondsPerCall = 0.05});
  LuaRuntime runtime;
  // Few instructions, each slow: the instruction budget alone would let it run for hours.
  for (const char* script : {"while true do end", "while true do local s = string.rep('x', 1 << 20) end",
                             "while true do pcall(function() while true do end end) end"}) {
    // The message quotes the time limit, which tells this stop from one made by the instruction
    // budget.
    EXPECT_NE(RunError(runtime, script).find("ran for more than 0.05 s"), std::string::npos) << script;
  }
  EXPECT_EQ(RunOk(runtime, "return 1 + 1"), std::vector<LuaValue>{2});  // the next call has its own time
}

TEST(LuaRuntime, NoScriptStopsOrRetunesTheCollectorTheyShare) {
  engine::testing::TestWorld world;
  LuaRuntime first, second;
  // The collector serves both scopes, so a change made by one script would also affect the other.
  for (const char* option : {"stop", "restart", "incremental", "generational", "setpause", "setstepmul"}) {
    EXPECT_NE(RunError(first, std::string("collectgarbage('") + option + "')").find("not allowed"), std::string::npos)
        << option;
  }
  RunOk(first, "pcall(collectgarbage, 'stop')");
  // The stop refused inside pcall had no effect, as the second scope still finds the collector
  // running. Asking for its state, a step or the memory count remains allowed.
  EXPECT_EQ(
      RunOk(second,
            "return collectgarbage('isrunning'), type(collectgarbage('step')), math.type(collectgarbage('count'))"),
      (std::vector<LuaValue>{true, "boolean", "float"}));
  EXPECT_TRUE(RunOk(second, "return collectgarbage()").size() == 1);
}

TEST(LuaRuntime, WhatTheJsonHelpersMakeCountsAgainstTheMemoryCap) {
  engine::testing::TestWorld world;
  LuaState& state = LuaState::Current();
  LuaRuntime runtime;
  state.CollectGarbage();
  const size_t cap = state.memoryInUse() + (size_t{16} << 20);
  // Time enough for the sanitizer build: memory is what stops these.
  state.SetLimits({.memoryBytes = cap, .secondsPerCall = 60});
  // Memory is counted in two parts, what the interpreter allocates and what the helpers hold on
  // the C++ side, and the cap applies to their sum.
  const auto within = [&] { return state.memoryInUse() + state.hostMemoryInUse() <= cap; };
  // A 2 MB text of a million numbers: its document alone would take tens of megabytes.
  RunOk(runtime, "big = '{\"a\":[' .. string.rep('1,', 1000000) .. '1]}'");
  EXPECT_NE(RunError(runtime, "return JsonReader.Create(big)").find("not enough memory"), std::string::npos);
  EXPECT_TRUE(within());
  // A document that fits, whose array's readers would not.
  RunOk(runtime, "middle = JsonReader.Create('{\"a\":[' .. string.rep('1,', 100000) .. '1]}')");
  // The document behind "middle" lives outside the interpreter's own memory and shows up in the
  // host count.
  EXPECT_GT(state.hostMemoryInUse(), 0u);
  // The array has 100,001 elements, and GetArray makes a reader for each of them.
  EXPECT_NE(RunError(runtime, "return #middle:GetArray('a')").find("not enough memory"), std::string::npos);
  EXPECT_TRUE(within());
  // Every key is new, so no duplicate is refused and the document grows until the cap stops it.
  const std::string adding =
      RunError(runtime, "local w = JsonWriter.Create() for i = 1, 1e7 do w:AddProp('key' .. i, i) end");
  EXPECT_NE(adding.find("not enough memory"), std::string::npos) << adding;
  EXPECT_TRUE(within());
  EXPECT_NE(RunError(runtime, "local w = JsonWriter.Create():AddArray('a') for i = 1, 1e7 do w:AddObject() end")
                .find("not enough memory"),
            std::string::npos);
  EXPECT_TRUE(within());
  // What is let go is given back once collected.
  RunOk(runtime, "big, middle = nil, nil");
  state.CollectGarbage();
  // Readers and writers give back their host memory when Lua collects them, including those left
  // by the failed scripts, so nothing remains counted.
  EXPECT_EQ(state.hostMemoryInUse(), 0u);
  EXPECT_EQ(RunOk(runtime, "return JsonReader.Create('{\"a\":[1,2,3]}'):GetArray('a')[3]:GetInt('')"),
            std::vector<LuaValue>{3});
}

TEST(LuaRuntime, AFailedCallGivesBackTheLocksItTookAndKeepsThoseOfOthers) {
  engine::testing::TestWorld world;
  LuaRuntime runtime;
  // Taken outside any script, this count must survive the failures below.
  qylvane::TouchBlocker::Block(false);  // the game's own count
  // When it fails, the script holds one normal lock, one animation lock (two taken, one released)
  // and the back lock. All three are given back, which leaves the normal count at the game's 1.
  EXPECT_NE(RunError(runtime,
                     "TouchBlocker.Block(false) TouchBlocker.Block(true) TouchBlocker.Block(true) "
                     "TouchBlocker.Release(true) BottomBar.BackLock():Lock() error('between')")
                .find("between"),
            std::string::npos);
  EXPECT_EQ(qylvane::TouchBlocker::normalLock().count(), 1);
  EXPECT_EQ(qylvane::TouchBlocker::animLock().count(), 0);
  EXPECT_FALSE(qylvane::BottomBar::BackLock().Locked());
  // A stopped loop is a failure too.
  LuaState::Current().SetLimits({.instructionsPerCall = 100'000});
  EXPECT_NE(RunError(runtime, "BottomBar.BackLock():Lock() while true do end").find("instructions"), std::string::npos);
  EXPECT_FALSE(qylvane::BottomBar::BackLock().Locked());
  // A call that ends well keeps what it took, for a later one to give back.
  RunOk(runtime, "BottomBar.BackLock():Lock() TouchBlocker.Block(true)");
  EXPECT_TRUE(qylvane::BottomBar::BackLock().Locked());
  // Only locks taken by the failing call are undone. The releases it made of locks from the
  // earlier call stand, so both end up free.
  RunError(runtime, "BottomBar.BackLock():Unlock() TouchBlocker.Release(true) error('after')");
  EXPECT_FALSE(qylvane::BottomBar::BackLock().Locked());
  EXPECT_EQ(qylvane::TouchBlocker::animLock().count(), 0);
  EXPECT_EQ(qylvane::TouchBlocker::normalLock().count(), 1);
}

}  // namespace
