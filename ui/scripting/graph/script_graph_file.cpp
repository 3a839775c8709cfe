/*
 * Turns JSON text into a ScriptGraph section by section: variables, units, control connections,
 * value connections. Units must come before connections, because ReadPort resolves both ends
 * through graph.Find. The helpers return at their first error, and Read passes it up while its
 * local unique_ptr destroys the half-built graph, so a caller gets either a whole graph or a
 * message. Port keys are checked late, by the two lambdas in Read, which know whether the section
 * joins control or value ports.
 */
#include "ui/scripting/graph/script_graph_file.h"

#include <string>

namespace qylvane {

namespace {

using engine::Error;
using engine::JsonDocument;

// Far above any authored graph; keeps a hostile file from making millions of interpreter scopes.
constexpr size_t kMaxUnits = 4096;

// An absent or null section means no variables; anything else that is not an object is an error. A
// value that ReadGraphValue refuses, such as a nested object, is reported under the variable's
// name.
engine::Result<void> ReadVariables(const JsonDocument& file, ScriptGraph& graph) {
  auto it = file.find("variables");
  if (it == file.end() || it->is_null()) return {};
  if (!it->is_object()) return Error("'variables' must be an object");
  for (const auto& [name, saved] : it->items()) {
    auto value = ReadGraphValue(saved);
    if (!value) return Error("variable '" + name + "': " + value.error());
    graph.variables.Set(name, std::move(*value));
  }
  return {};
}

// Messages name the unit by its array position until its id is known, and by that id afterwards.
// The defaults come last because they are checked against the value inputs of the unit the graph
// has taken.
engine::Result<void> ReadUnit(const JsonDocument& entry, size_t index, const ScriptGraphContext& context,
                              ScriptGraph& graph) {
  const std::string where = "unit #" + std::to_string(index);
  if (!entry.is_object()) return Error(where + " must be an object");
  auto id = entry.find("id");
  auto type = entry.find("type");
  if (id == entry.end() || !id->is_string() || id->get<std::string>().empty())
    return Error(where + " needs a non-empty string 'id'");
  if (type == entry.end() || !type->is_string()) return Error(where + " needs a string 'type'");
  const std::string name = id->get<std::string>();
  // Connections refer to units by id alone, so a second unit with the same id would make them
  // ambiguous.
  if (graph.Find(name)) return Error("the unit id '" + name + "' is used twice");
  const ScriptUnitTypes::Factory* factory = ScriptUnitTypes::Current().Find(type->get<std::string>());
  if (!factory) return Error("unit '" + name + "' has the unknown type '" + type->get<std::string>() + "'");
  auto made = (*factory)(entry, context);
  if (!made) return Error("unit '" + name + "': " + made.error());
  (*made)->SetId(name);
  // Add takes ownership and empties `made`, so the unit is reached through the returned reference
  // from here on.
  ScriptUnit& unit = graph.Add(std::move(*made));
  auto defaults = entry.find("defaults");
  if (defaults == entry.end() || defaults->is_null()) return {};
  if (!defaults->is_object()) return Error("unit '" + name + "': 'defaults' must be an object");
  for (const auto& [key, saved] : defaults->items()) {
    // A misspelled key has to be refused here, since SetDefaultValue stores unknown keys without
    // complaint.
    if (!unit.FindValueInput(key)) return Error("unit '" + name + "' has no value input '" + key + "'");
    auto value = ReadGraphValue(saved);
    if (!value) return Error("unit '" + name + "', default of '" + key + "': " + value.error());
    unit.SetDefaultValue(key, std::move(*value));
  }
  return {};
}

// One resolved end of a connection. The graph owns `unit`, and `key` has not been checked against
// its ports yet.
struct PortName {
  ScriptUnit* unit = nullptr;
  std::string key;
};

engine::Result<PortName> ReadPort(const JsonDocument& connection, const char* side, const ScriptGraph& graph) {
  auto it = connection.find(side);
  if (it == connection.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_string() || !(*it)[1].is_string())
    return Error(std::string("a connection's '") + side + "' must be [unit id, port key]");
  const std::string id = (*it)[0].get<std::string>();
  ScriptUnit* unit = graph.Find(id);
  if (!unit) return Error("a connection names the unknown unit '" + id + "'");
  return PortName{unit, (*it)[1].get<std::string>()};
}

// Shared by both connection sections. `connect` receives two units known to exist and has to find
// the ports and join them; its error stops the reading.
template <class Connect>
engine::Result<void> ReadConnections(const JsonDocument& file, const char* key, ScriptGraph& graph, Connect connect) {
  auto it = file.find(key);
  if (it == file.end() || it->is_null()) return {};
  if (!it->is_array()) return Error(std::string("'") + key + "' must be an array");
  for (const JsonDocument& connection : *it) {
    if (!connection.is_object()) return Error(std::string("each of '") + key + "' must be an object");
    auto from = ReadPort(connection, "from", graph);
    if (!from) return Error(from.error());
    auto to = ReadPort(connection, "to", graph);
    if (!to) return Error(to.error());
    if (auto made = connect(*from, *to); !made) return made;
  }
  return {};
}

}  // namespace

engine::Result<std::unique_ptr<ScriptGraph>> ScriptGraphFile::Read(std::string_view text,
                                                                   const ScriptGraphContext& context) {
  auto parsed = engine::ParseJsonDocument(text);
  if (!parsed) return Error("the graph is not JSON: " + parsed.error());
  const JsonDocument& file = *parsed;
  if (!file.is_object()) return Error("the graph must be a JSON object");
  auto graph = std::make_unique<ScriptGraph>();
  if (auto read = ReadVariables(file, *graph); !read) return Error(read.error());

  auto units = file.find("units");
  if (units == file.end() || !units->is_array()) return Error("the graph needs an array 'units'");
  // Checked before the first unit is made: 4096 entries pass, 4097 are refused.
  if (units->size() > kMaxUnits) return Error("the graph has more than " + std::to_string(kMaxUnits) + " units");
  for (size_t i = 0; i < units->size(); ++i)
    if (auto read = ReadUnit((*units)[i], i, context, *graph); !read) return Error(read.error());

  // "from" is looked up among outputs and "to" among inputs, so direction matters: a connection
  // leading into a Start unit is refused, as that unit defines no control input.
  auto controls = ReadConnections(file, "controls", *graph, [&](const PortName& from, const PortName& to) {
    ControlOutput* out = from.unit->FindControlOutput(from.key);
    ControlInput* in = to.unit->FindControlInput(to.key);
    if (!out)
      return engine::Result<void>(Error("unit '" + from.unit->id() + "' has no control output '" + from.key + "'"));
    if (!in) return engine::Result<void>(Error("unit '" + to.unit->id() + "' has no control input '" + to.key + "'"));
    return graph->Connect(*out, *in);
  });
  if (!controls) return Error(controls.error());
  auto values = ReadConnections(file, "values", *graph, [&](const PortName& from, const PortName& to) {
    ValueOutput* out = from.unit->FindValueOutput(from.key);
    ValueInput* in = to.unit->FindValueInput(to.key);
    if (!out)
      return engine::Result<void>(Error("unit '" + from.unit->id() + "' has no value output '" + from.key + "'"));
    if (!in) return engine::Result<void>(Error("unit '" + to.unit->id() + "' has no value input '" + to.key + "'"));
    return graph->Connect(*out, *in);
  });
  if (!values) return Error(values.error());
  return graph;
}

}  // namespace qylvane
