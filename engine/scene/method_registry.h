// Methods of component types that scene data may call by name: a template or a content file wires an
// event to "Play" on a tween or to "Send" with "call.show" on an atom, the way an editor stores a call
// by method name with no argument or one fixed argument (a float, an int, a text, a vector or another
// component). Each method is registered once for a type and is found for that type and the types
// derived from it; `Bind` checks a stored call against the registry once and gives the call to run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/result.h"

namespace engine {

// A stored call's fixed argument; monostate for none.
using MethodArgument = std::variant<std::monostate, float, int32_t, std::string, Vector2, Vector3, Ref<Component>>;

// A call as scene data keeps it.
struct PersistentCall {
  Ref<Component> target;
  std::string method;
  MethodArgument argument;
};

class MethodRegistry {
 public:
  static MethodRegistry& Current();

  // A method without argument.
  template <class T>
  void Register(std::string name, std::function<void(T&)> method) {
    Add<T>(std::move(name), Kind::None, {},
           [method = std::move(method)](Component& c, const MethodArgument&) { method(static_cast<T&>(c)); });
  }
  // A method with one argument: float, int32_t, std::string, Vector2, Vector3, or a pointer to a
  // component type (null when the stored component is gone).
  template <class T, class A>
  void Register(std::string name, std::function<void(T&, A)> method) {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_pointer_v<Arg>) {
      using U = std::remove_pointer_t<Arg>;
      static_assert(std::is_base_of_v<Component, U>, "a pointer argument is a component");
      Add<T>(
          std::move(name), Kind::Component, [](const Component* c) { return !c || dynamic_cast<const U*>(c); },
          [method = std::move(method)](Component& c, const MethodArgument& a) {
            method(static_cast<T&>(c), dynamic_cast<U*>(std::get<Ref<Component>>(a).Get()));
          });
    } else {
      static_assert(KindOf<Arg>() != Kind::None, "an argument is float, int32_t, string, Vector2 or Vector3");
      Add<T>(std::move(name), KindOf<Arg>(), {}, [method = std::move(method)](Component& c, const MethodArgument& a) {
        method(static_cast<T&>(c), std::get<Arg>(a));
      });
    }
  }

  // Whether a method of that name is registered for the target's type or a type it derives from.
  bool Has(const Component& target, std::string_view name) const;

  // The call to run, checked now: a live target, a method of that name for its type taking the stored
  // argument's kind. The call holds its target by Ref and does nothing once the target is gone.
  Result<std::function<void()>> Bind(const PersistentCall& call) const;
  // Bind, then run at once.
  Result<void> Invoke(const PersistentCall& call) const;

 private:
  enum class Kind { None, Float, Int, String, Vector2, Vector3, Component };
  using Call = std::function<void(Component&, const MethodArgument&)>;
  struct Entry {
    std::type_index type;
    std::function<bool(const Component&)> accepts;  // the target is a T
    Kind kind;
    std::function<bool(const Component*)> acceptsArgument;  // for component arguments
    Call call;
  };

  template <class A>
  static constexpr Kind KindOf() {
    if constexpr (std::is_same_v<A, float>) return Kind::Float;
    if constexpr (std::is_same_v<A, int32_t>) return Kind::Int;
    if constexpr (std::is_same_v<A, std::string>) return Kind::String;
    if constexpr (std::is_same_v<A, Vector2>) return Kind::Vector2;
    if constexpr (std::is_same_v<A, Vector3>) return Kind::Vector3;
    return Kind::None;
  }
  static Kind KindOf(const MethodArgument& argument);
  static const char* KindName(Kind kind);

  template <class T>
  void Add(std::string name, Kind kind, std::function<bool(const Component*)> acceptsArgument, Call call) {
    static_assert(std::is_base_of_v<Component, T>, "methods belong to component types");
    methods_[std::move(name)].push_back(Entry{std::type_index(typeid(T)),
                                              [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                                              kind, std::move(acceptsArgument), std::move(call)});
  }

  std::map<std::string, std::vector<Entry>, std::less<>> methods_;
};

}  // namespace engine
