/*
 * Resolves a stored call, made of a target, a method name and an argument, to a function that can
 * be run later. Candidates are found by name, then narrowed by the target's dynamic type and the
 * argument's kind. Bind reports mismatches as errors, and Invoke is Bind followed by an immediate
 * run.
 */
#include "engine/scene/method_registry.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

MethodRegistry& MethodRegistry::Current() { return Runtime::Current().Get<MethodRegistry>(); }

// The cases follow the order of the alternatives in MethodArgument, so a change to that variant
// must be repeated here; monostate, index 0, falls to None.
MethodRegistry::Kind MethodRegistry::KindOf(const MethodArgument& argument) {
  switch (argument.index()) {
    case 1: return Kind::Float;
    case 2: return Kind::Int;
    case 3: return Kind::String;
    case 4: return Kind::Vector2;
    case 5: return Kind::Vector3;
    case 6: return Kind::Component;
    default: return Kind::None;
  }
}

const char* MethodRegistry::KindName(Kind kind) {
  switch (kind) {
    case Kind::None: return "no argument";
    case Kind::Float: return "a float";
    case Kind::Int: return "an int";
    case Kind::String: return "a text";
    case Kind::Vector2: return "a 2-vector";
    case Kind::Vector3: return "a 3-vector";
    case Kind::Component: return "a component";
  }
  return "";
}

bool MethodRegistry::Has(const Component& target, std::string_view name) const {
  const auto found = methods_.find(name);
  if (found == methods_.end()) return false;
  for (const Entry& e : found->second)
    if (e.accepts(target)) return true;
  return false;
}

Result<std::function<void()>> MethodRegistry::Bind(const PersistentCall& call) const {
  Component* target = call.target.Get();
  if (!target) return Error("call of `" + call.method + "`: the target is missing");
  const std::string where = "`" + call.method + "` on `" + target->gameObject().name() + "`";
  const auto found = methods_.find(call.method);
  const Kind kind = KindOf(call.argument);
  const Entry* match = nullptr;
  const Entry* named = nullptr;  // a method of that name for the type, taking another argument
  if (found != methods_.end()) {
    // Kinds must match exactly: an int argument does not fit a method taking a float. Among
    // fitting entries the first one found is kept until an entry of the target's exact type
    // replaces it; if several have that type, the last registered wins.
    for (const Entry& e : found->second) {
      if (!e.accepts(*target)) continue;
      if (e.kind != kind) {
        if (!named) named = &e;
        continue;
      }
      // The method of the exact type wins over one inherited from a base.
      if (!match || e.type == std::type_index(typeid(*target))) match = &e;
    }
  }
  if (!match) {
    if (named) return Error(where + " takes " + KindName(named->kind) + ", not " + KindName(kind));
    return Error("no method " + where);
  }
  // An empty component argument passes this check, and the method then receives null.
  if (kind == Kind::Component && !match->acceptsArgument(std::get<Ref<Component>>(call.argument).Get()))
    return Error(where + ": the argument is not of the component type it takes");
  Ref<Component> held = call.target;
  // The function and the argument are copied into the closure, so it depends on neither the
  // registry entry nor the stored call afterwards.
  return std::function<void()>([held, run = match->call, argument = call.argument] {
    if (Component* c = held.Get()) run(*c, argument);
  });
}

Result<void> MethodRegistry::Invoke(const PersistentCall& call) const {
  auto bound = Bind(call);
  if (!bound.ok()) return Error(bound.error());
  (*bound)();
  return {};
}

}  // namespace engine
