/*
 * Produces a value's text form by visiting the variant, with one overload for each alternative it
 * can hold.
 */
#include "core/text/text_value.h"

#include "core/text/number_text.h"

namespace qylvane {

std::optional<std::string> TextValue::ToText() const {
  struct Visitor {
    std::optional<std::string> operator()(std::monostate) const { return std::nullopt; }
    std::optional<std::string> operator()(bool v) const { return v ? "True" : "False"; }
    std::optional<std::string> operator()(std::int64_t v) const { return std::to_string(v); }
    std::optional<std::string> operator()(std::uint64_t v) const { return std::to_string(v); }
    // Float and double have separate overloads, so `v` reaches the call in its own type; 0.1f
    // widened to double would be 0.10000000149011612.
    std::optional<std::string> operator()(float v) const { return number_text::Format(v); }
    std::optional<std::string> operator()(double v) const { return number_text::Format(v); }
    std::optional<std::string> operator()(const std::string& v) const { return v; }
  };
  return std::visit(Visitor{}, value_);
}

}  // namespace qylvane
