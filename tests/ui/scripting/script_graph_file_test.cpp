/*
 * Covers the reader that turns JSON text into a graph, without running any unit. One test reads a
 * complete graph and checks its variables, defaults and connections; the other feeds in a table of
 * faulty documents and checks that each is refused with a fitting message.
 */
#include "ui/scripting/graph/script_graph_file.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/testing/test_world.h"
#include "ui/scripting/graph/literal_unit.h"

namespace {

using qylvane::ScriptGraphFile;

TEST(ScriptGraphFile, ReadsUnitsDefaultsVariablesAndConnections) {
  engine::testing::TestWorld world;
  // Input "a" has both a default and a connection, so the checks below can show that the reader
  // keeps the two side by side.
  auto graph = ScriptGraphFile::Read(R"({
    "variables": {"n": 2, "names": ["a", "b"], "none": null},
    "units": [{"id": "start", "type": "Start"},
              {"id": "lua", "type": "LuaScriptNode", "script": "return a", "argumentCount": 1,
               "defaults": {"a": 1.5}},
              {"id": "value", "type": "Literal", "value": "v"}],
    "controls": [{"from": ["start", "trigger"], "to": ["lua", "input"]}],
    "values": [{"from": ["value", "output"], "to": ["lua", "a"]}]})",
                                     {});
  ASSERT_TRUE(graph.ok()) << graph.error();
  EXPECT_EQ((*graph)->units().size(), 3u);
  EXPECT_EQ((*graph)->variables.Get("n"), qylvane::LuaValue(2));
  EXPECT_EQ((*graph)->variables.Get("names"), qylvane::LuaValue::FromList({"a", "b"}));
  // A null variable counts as declared. Its value alone would not show that, so the test asks
  // whether the name is defined.
  EXPECT_TRUE((*graph)->variables.IsDefined("none"));
  qylvane::ScriptUnit* lua = (*graph)->Find("lua");
  EXPECT_EQ(lua->FindValueInput("a")->defaultValue, qylvane::LuaValue(1.5));
  // Control connections are looked up forwards, from an output to the input it leads to; value
  // connections backwards, from an input to its source. Both compare addresses, so the very same
  // port objects must come back.
  EXPECT_EQ((*graph)->Follow(*(*graph)->Find("start")->FindControlOutput("trigger")), lua->FindControlInput("input"));
  EXPECT_EQ((*graph)->SourceOf(*lua->FindValueInput("a")), (*graph)->Find("value")->FindValueOutput("output"));
}

TEST(ScriptGraphFile, RefusesWhatIsNoWholeConsistentGraph) {
  engine::testing::TestWorld world;
  // This is a fragment without outer braces, so the cases below add "{" and "}" around it together
  // with their own connections. Unit "l" sets no argument count and has neither an "a" nor a "b"
  // input, which two of the cases rely on.
  const std::string units = R"("units": [{"id": "s", "type": "Start"}, {"id": "l", "type": "LuaScriptNode"}])";
  struct Case {
    // Some texts are concatenated in the table, so the case must own its string; a pointer into
    // the temporary would dangle.
    std::string file;
    const char* message;
  };
  for (const Case& c : {
           Case{"", "not JSON"},
           Case{"[]", "must be a JSON object"},
           Case{"{}", "needs an array 'units'"},
           Case{R"({"units": [{"type": "Start"}]})", "non-empty string 'id'"},
           Case{R"({"units": [{"id": "x", "type": "Nothing"}]})", "unknown type 'Nothing'"},
           Case{R"({"units": [{"id": "x", "type": "Start"}, {"id": "x", "type": "Start"}]})", "used twice"},
           Case{R"({"units": [{"id": "l", "type": "LuaScriptNode", "argumentCount": "2"}]})", "must be an integer"},
           Case{R"({"units": [{"id": "l", "type": "LuaScriptNode", "defaults": {"z": 1}}]})", "no value input 'z'"},
           Case{R"({"units": [{"id": "v", "type": "Literal", "value": {"a": 1}}]})", "no graph value"},
           Case{R"({"units": [{"id": "v", "type": "GetVariable", "kind": "elsewhere"}]})", "unknown variable kind"},
           Case{R"({"variables": [1], "units": []})", "'variables' must be an object"},
           Case{"{" + units + R"(, "controls": [{"from": ["s", "trigger"], "to": ["q", "input"]}]})",
                "unknown unit 'q'"},
           Case{"{" + units + R"(, "controls": [{"from": ["s", "nope"], "to": ["l", "input"]}]})", "no control output"},
           Case{"{" + units + R"(, "controls": [{"from": ["s", "trigger"], "to": ["l", "a"]}]})", "no control input"},
           Case{"{" + units + R"(, "controls": [{"from": ["s", "trigger"]}]})", "'to' must be [unit id, port key]"},
           Case{"{" + units +
                    R"(, "controls": [{"from": ["s", "trigger"], "to": ["l", "input"]},
                                      {"from": ["s", "trigger"], "to": ["l", "input"]}]})",
                "already connected"},
           Case{"{" + units + R"(, "values": [{"from": ["l", "ReturnValues"], "to": ["l", "b"]}]})", "no value input"},
       }) {
    // The empty context is enough because no case has a unit that names a script asset.
    auto graph = ScriptGraphFile::Read(c.file, {});
    ASSERT_FALSE(graph.ok()) << c.file;
    // The messages are fragments, so wording around them may change without breaking the test.
    EXPECT_NE(graph.error().find(c.message), std::string::npos) << c.file << "\n  gave: " << graph.error();
  }
}

}  // namespace
