/*
 * Turns the JSON text of a calculator program into the variable and segment lists of a calculator.
 * The work goes from the document down to each variable, segment and operation, with small readers
 * for texts, numbers and operation codes. Every step answers a `Result`, and the first error is
 * passed straight up and ends the load. Both lists are built aside and moved into the calculator
 * as the last step, so a load that fails half way has changed nothing there.
 */
#include "ui/atoms/ca_calc_program.h"

#include <limits>
#include <string>

#include "engine/text/json_document.h"

namespace qylvane {

namespace {

using engine::Error;
using engine::JsonDocument;
using engine::Result;

// An absent key and a null both read as the empty text, so callers need no test for optional keys.
// A value of another type is an error and is not converted.
Result<std::string> Text(const JsonDocument& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return std::string();
  if (!found->is_string()) return Error(where + ": `" + key + "` is not a text");
  return found->get<std::string>();
}

// Absent or null reads as 0. Whole numbers are accepted as well and become floats, so large ones
// (above 16777216) may be rounded.
Result<float> Number(const JsonDocument& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return 0.0f;
  if (!found->is_number()) return Error(where + ": `" + key + "` is not a number");
  return found->get<float>();
}

Result<CACalc::Op> OpOf(const JsonDocument& value, const std::string& where) {
  if (value.is_string()) {
    if (auto op = CACalc::OpByName(value.get<std::string>())) return *op;
    return Error(where + ": no operation `" + value.get<std::string>() + "`");
  }
  if (value.is_number_integer()) {
    const auto n = value.get<int64_t>();
    // The range is tested on the 64-bit value, before it is narrowed: 4294967312 would otherwise
    // wrap round to 16, which is `ret`.
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
      return Error(where + ": operation number out of range");
    return static_cast<CACalc::Op>(static_cast<int32_t>(n));
  }
  return Error(where + ": `op` is neither a name nor a number");
}

// Only `op` is required. `{"op": "ret"}` gives an operation with `argf` 0, an empty `args` and no
// atom.
Result<CACalc::Operation> OperationOf(const JsonDocument& o, const std::string& where,
                                      const CACalcProgram::AtomLookup& lookup) {
  if (!o.is_object()) return Error(where + " is not an object");
  const auto op = o.find("op");
  if (op == o.end()) return Error(where + " has no `op`");
  auto code = OpOf(*op, where);
  if (!code.ok()) return Error(code.error());
  auto argf = Number(o, "argf", where);
  if (!argf.ok()) return Error(argf.error());
  auto args = Text(o, "args", where);
  if (!args.ok()) return Error(args.error());
  auto argc = Text(o, "argc", where);
  if (!argc.ok()) return Error(argc.error());
  CACalc::Operation out{*code, *argf, std::move(args).value(), {}};
  if (!argc->empty()) {
    // An empty lookup counts as one that knows no name, since calling an empty std::function would
    // throw. A program that names an atom then fails to load, while one without any `argc` still
    // loads.
    CAComponent* atom = lookup ? lookup(*argc) : nullptr;
    if (!atom) return Error(where + ": no atom named `" + *argc + "`");
    out.argc = atom;
  }
  return out;
}

}  // namespace

Result<void> CACalcProgram::Load(CACalc& calc, std::string_view json, const AtomLookup& lookup) {
  auto parsed = engine::ParseJsonDocument(json);
  if (!parsed.ok()) return Error("calculator program: " + parsed.error());
  const JsonDocument& root = *parsed;
  if (!root.is_object()) return Error("calculator program: not a JSON object");

  std::vector<CACalc::Var<float>> vars;
  // A missing or null list is an empty one, so `{}` is a valid program, and loading it replaces
  // the calculator's earlier lists with empty ones.
  if (const auto v = root.find("vars"); v != root.end() && !v->is_null()) {
    if (!v->is_array()) return Error("calculator program: `vars` is not a list");
    for (size_t i = 0; i < v->size(); ++i) {
      const std::string where = "vars[" + std::to_string(i) + "]";
      const JsonDocument& item = (*v)[i];
      if (!item.is_object()) return Error(where + " is not an object");
      auto name = Text(item, "name", where);
      if (!name.ok()) return Error(name.error());
      auto value = Number(item, "value", where);
      if (!value.ok()) return Error(value.error());
      vars.push_back({std::move(name).value(), *value});
    }
  }

  std::vector<CACalc::Segment> segments;
  if (const auto s = root.find("segments"); s != root.end() && !s->is_null()) {
    if (!s->is_array()) return Error("calculator program: `segments` is not a list");
    for (size_t i = 0; i < s->size(); ++i) {
      const std::string where = "segments[" + std::to_string(i) + "]";
      const JsonDocument& item = (*s)[i];
      if (!item.is_object()) return Error(where + " is not an object");
      auto name = Text(item, "name", where);
      if (!name.ok()) return Error(name.error());
      CACalc::Segment segment{std::move(name).value(), {}};
      if (const auto ops = item.find("operations"); ops != item.end() && !ops->is_null()) {
        if (!ops->is_array()) return Error(where + ": `operations` is not a list");
        for (size_t j = 0; j < ops->size(); ++j) {
          // The place is extended at each level, so an error in the third operation of the first
          // segment begins with `segments[0].operations[2]`.
          auto op = OperationOf((*ops)[j], where + ".operations[" + std::to_string(j) + "]", lookup);
          if (!op.ok()) return Error(op.error());
          segment.operations.push_back(std::move(op).value());
        }
      }
      segments.push_back(std::move(segment));
    }
  }

  // This must come before the moves: `Init` derives the calculator's working tables from these
  // lists and runs once, so new lists would no longer match the tables.
  if (calc.initialized) return Error("calculator program: the calculator has already run");
  calc.vars = std::move(vars);
  calc.segments = std::move(segments);
  return {};
}

}  // namespace qylvane
