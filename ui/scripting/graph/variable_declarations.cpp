/*
 * Keeps a scope's variables in a vector searched from the front; Set keeps names unique, so the
 * first match is the only one.
 */
#include "ui/scripting/graph/variable_declarations.h"

namespace qylvane {

bool VariableDeclarations::IsDefined(std::string_view name) const {
  for (const auto& [n, v] : entries_)
    if (n == name) return true;
  return false;
}

LuaValue VariableDeclarations::Get(std::string_view name) const {
  for (const auto& [n, v] : entries_)
    if (n == name) return v;
  return {};
}

void VariableDeclarations::Set(std::string_view name, LuaValue value) {
  for (auto& [n, v] : entries_) {
    if (n == name) {
      // Overwriting in place keeps the variable's position in the order.
      v = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(name), std::move(value));
}

}  // namespace qylvane
