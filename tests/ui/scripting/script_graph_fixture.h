// A scene object running a graph read from inline JSON, for the graph and unit tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/testing/test_world.h"
#include "ui/scripting/graph/script_graph_file.h"
#include "ui/scripting/graph/script_machine.h"
#include "ui/scripting/lua_runtime.h"

namespace qylvane {
inline void PrintTo(const LuaValue& value, std::ostream* os) { *os << value.Describe(); }
}  // namespace qylvane

namespace qylvane::testing {

// The first `count` elements of a script's table (or of a list).
inline std::vector<LuaValue> Unpack(const LuaValue& table, int count) {
  if (table.IsList()) return table.AsList();
  LuaRuntime runtime;
  EXPECT_TRUE(runtime.Set("t", table).ok());
  auto values = runtime.Run("return table.unpack(t, 1, " + std::to_string(count) + ")");
  EXPECT_TRUE(values.ok()) << values.error();
  return values.ok() ? *values : std::vector<LuaValue>{};
}

inline ScriptMachine& RunGraph(engine::testing::TestWorld& world, const std::string& json,
                               const ScriptGraphContext& context = {}, const std::string& name = "graph") {
  auto graph = ScriptGraphFile::Read(json, context);
  EXPECT_TRUE(graph.ok()) << graph.error();
  auto& machine = world.Create(name).AddComponent<ScriptMachine>();
  machine.SetGraph(graph.ok() ? std::move(*graph) : std::make_unique<ScriptGraph>());
  return machine;
}

template <class T>
T& UnitOf(ScriptMachine& machine, const std::string& id) {
  auto* unit = dynamic_cast<T*>(machine.graph()->Find(id));
  EXPECT_NE(unit, nullptr) << id;
  return *unit;
}

}  // namespace qylvane::testing
