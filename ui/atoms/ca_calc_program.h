// An authored calculator program as a JSON text: its variables and segments, each operation an object
// of `op` (a name such as "imm" or its number), `argf`, `args` and `argc` (the name of the atom that
// message operations address, found through the caller's lookup):
//   {"vars": [{"name": "from", "value": 0}],
//    "segments": [{"name": "show", "operations": [{"op": "ldvar", "args": "from"}, {"op": "ret"}]}]}
#pragma once

#include <functional>
#include <string_view>

#include "engine/core/result.h"
#include "ui/atoms/ca_calc.h"

namespace qylvane {

class CACalcProgram {
 public:
  // The atom an `argc` name stands for; null for a name it does not know.
  using AtomLookup = std::function<CAComponent*(std::string_view name)>;

  // Fills `vars` and `segments` of a calculator that has not run yet. A text that is not such a
  // program (bad JSON, an unknown operation, an atom name the lookup does not know) fails and leaves
  // the calculator as it was.
  static engine::Result<void> Load(CACalc& calc, std::string_view json, const AtomLookup& lookup);
};

}  // namespace qylvane
