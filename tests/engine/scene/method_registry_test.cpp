/*
 * Checks calls that are described by data: a target component, a method name and at most one
 * argument. Methods are registered by name for a component type and an argument type. Bind looks
 * the method up, checks that everything fits and returns a call to run later, while Invoke also
 * runs it at once. ReadPersistentCall makes the same description from JSON, with a lookup to turn
 * names into components. Errors come back as results whose text names the cause.
 */
#include "engine/scene/method_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/method_registry_json.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

// Writes each call down as text, so a test can compare what ran, with which argument and in what
// order.
class Lamp : public Component {
 public:
  std::vector<std::string> calls;
  void On() { calls.push_back("on"); }
  void Say(const std::string& s) { calls.push_back("say " + s); }
};
class BlinkingLamp : public Lamp {};
class Switch : public Component {
 public:
  Lamp* wired = nullptr;
};

// Members are built in the order they are declared. The world has to come first, since the
// registry is fetched as the current one and the components are created in that world.
struct RegistryWorld {
  testing::TestWorld world;
  MethodRegistry& registry = MethodRegistry::Current();
  Lamp& lamp = world.Create("lamp").AddComponent<Lamp>();
  BlinkingLamp& blinking = world.Create("blinking").AddComponent<BlinkingLamp>();
  Switch& wall = world.Create("switch").AddComponent<Switch>();
  RegistryWorld() {
    registry.Register<Lamp>("On", [](Lamp& l) { l.On(); });
    registry.Register<Lamp, const std::string&>("Say", [](Lamp& l, const std::string& s) { l.Say(s); });
    registry.Register<Lamp, float>("Dim", [](Lamp& l, float f) { l.calls.push_back("dim " + std::to_string(f)); });
    // The same name as the float method above: both are kept, and the type of the argument picks
    // one.
    registry.Register<Lamp, int32_t>("Dim", [](Lamp& l, int32_t n) { l.calls.push_back("dim " + std::to_string(n)); });
    registry.Register<Lamp, Vector2>("Aim",
                                     [](Lamp& l, Vector2 v) { l.calls.push_back("aim " + std::to_string(v.y)); });
    // Registered for the derived type under a name the base also has. The lookup must prefer this
    // one for a BlinkingLamp and leave a plain Lamp with its own.
    registry.Register<BlinkingLamp>("On", [](BlinkingLamp& l) { l.calls.push_back("blink"); });
    // The argument is handed over as a Ref<Component> and reaches the method as a Lamp*, so its
    // type has to be checked when the call is bound.
    registry.Register<Switch, Lamp*>("Wire", [](Switch& s, Lamp* l) { s.wired = l; });
  }
};

TEST(MethodRegistry, CallsAreFoundByNameForTheTypeAndTheTypesDerivedFromIt) {
  RegistryWorld w;
  struct Case {
    Lamp* target;
    const char* method;
    MethodArgument argument;
    const char* call;
  };
  const Case cases[] = {
      {&w.lamp, "On", {}, "on"},
      {&w.lamp, "Say", std::string("hi"), "say hi"},
      {&w.lamp, "Dim", 0.5f, "dim 0.500000"},
      {&w.lamp, "Dim", int32_t{3}, "dim 3"},
      {&w.lamp, "Aim", Vector2{1, 2}, "aim 2.000000"},
      {&w.blinking, "On", {}, "blink"},                 // its own method over the base's
      {&w.blinking, "Say", std::string("x"), "say x"},  // the base's
  };
  for (const Case& c : cases) {
    // Cases share a target, so earlier calls are dropped before each one.
    c.target->calls.clear();
    auto done = w.registry.Invoke({Ref<Component>(c.target), c.method, c.argument});
    ASSERT_TRUE(done.ok()) << c.method << ": " << done.error();
    EXPECT_EQ(c.target->calls, std::vector<std::string>{c.call}) << c.method;
  }
  EXPECT_TRUE(w.registry.Has(w.blinking, "Say"));
  EXPECT_FALSE(w.registry.Has(w.wall, "Say"));
}

TEST(MethodRegistry, CallsThatDoNotFitAreRefusedWhenBound) {
  RegistryWorld w;
  struct Case {
    Component* target;
    const char* method;
    MethodArgument argument;
    const char* error;
  };
  // The errors name the object, such as `switch`, and not its class. In the Wire case the argument
  // is a component, but a Switch where a Lamp is needed.
  const Case cases[] = {
      {&w.lamp, "Off", {}, "no method `Off` on `lamp`"},
      {&w.wall, "On", {}, "no method `On` on `switch`"},
      {&w.lamp, "On", 1.0f, "`On` on `lamp` takes no argument, not a float"},
      {&w.lamp, "Say", {}, "`Say` on `lamp` takes a text, not no argument"},
      {&w.wall, "Wire", Ref<Component>(&w.wall), "not of the component type it takes"},
      {nullptr, "On", {}, "the target is missing"},
  };
  for (const Case& c : cases) {
    // Bind alone must find the mistake; no method is run here.
    auto bound = w.registry.Bind({Ref<Component>(c.target), c.method, c.argument});
    ASSERT_FALSE(bound.ok()) << c.method;
    EXPECT_NE(bound.error().find(c.error), std::string::npos) << bound.error();
  }
}

TEST(MethodRegistry, ABoundCallHoldsItsTargetAndItsComponentArgumentByRef) {
  RegistryWorld w;
  // A BlinkingLamp fits where a Lamp is asked for, since it derives from it.
  auto wire = w.registry.Bind({Ref<Component>(&w.wall), "Wire", Ref<Component>(&w.blinking)});
  ASSERT_TRUE(wire.ok()) << wire.error();
  (*wire)();
  EXPECT_EQ(w.wall.wired, &w.blinking);
  // The bound call isn't cancelled when its argument goes. It still runs, the method gets a null
  // pointer, and wired is overwritten with null. A registered method that takes a component must
  // therefore cope with null.
  Destroy(&w.blinking.gameObject());
  (*wire)();
  EXPECT_EQ(w.wall.wired, nullptr);  // the argument is gone
  auto on = w.registry.Bind({Ref<Component>(&w.lamp), "On", {}});
  ASSERT_TRUE(on.ok());
  // With the target gone there is nothing to call the method on, so running the bound call has to
  // do nothing instead of reaching a dead object.
  Destroy(&w.lamp.gameObject());
  (*on)();  // the target is gone: nothing runs
}

TEST(MethodRegistry, ContentFilesNameTheTargetTheMethodAndOneArgument) {
  RegistryWorld w;
  // Returns null for a name it doesn't know, which the reader reports as an error.
  ComponentLookup lookup = [&](std::string_view name) -> Component* {
    if (name == "lamp") return &w.lamp;
    if (name == "switch") return &w.wall;
    return nullptr;
  };
  struct Case {
    const char* json;
    const char* error;  // empty: read, bound and run
  };
  // The key of the argument chooses its type, so the number 3 gives "dim 3" under `int` and "dim
  // 3.000000" under `float`. 3000000000 is whole but above 2147483647, the largest int32_t.
  const Case cases[] = {
      {R"({"target": "lamp", "method": "On"})", ""},
      {R"({"target": "lamp", "method": "Say", "string": "hello"})", ""},
      {R"({"target": "lamp", "method": "Dim", "int": 3})", ""},
      {R"({"target": "lamp", "method": "Dim", "float": 3})", ""},
      {R"({"target": "lamp", "method": "Aim", "vector2": [1, 2]})", ""},
      {R"({"target": "switch", "method": "Wire", "component": "lamp"})", ""},
      {R"({"target": "lamp", "method": "Dim", "int": 1.5})", "`int` is not a whole number"},
      {R"({"target": "lamp", "method": "Dim", "int": 3000000000})", "`int` is out of range"},
      {R"({"target": "lamp", "method": "Aim", "vector2": [1]})", "not a list of 2 numbers"},
      {R"({"target": "lamp", "method": "Say", "string": "a", "float": 1})", "more than one argument"},
      {R"({"target": "ghost", "method": "On"})", "no component named `ghost`"},
      {R"({"target": "lamp"})", "`method` is missing"},
      {R"({"target": "lamp", "method": "On", "colour": 1})", "unknown key `colour`"},
      {R"([1, 2])", "not a JSON object"},
  };
  for (const Case& c : cases) {
    auto document = ParseJsonDocument(c.json);
    // Each text is valid JSON, even the list, so a refusal comes from reading the call and not
    // from parsing.
    ASSERT_TRUE(document.ok()) << c.json;
    auto call = ReadPersistentCall(*document, lookup);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(call.ok()) << c.json << ": " << call.error();
      auto done = w.registry.Invoke(*call);
      EXPECT_TRUE(done.ok()) << c.json << ": " << done.error();
    } else {
      ASSERT_FALSE(call.ok()) << c.json;
      EXPECT_NE(call.error().find(c.error), std::string::npos) << call.error();
    }
  }
  // Nothing is cleared between the cases, so the list holds the five calls to the lamp in case
  // order and shows that the refused ones left no trace.
  EXPECT_EQ(w.lamp.calls, (std::vector<std::string>{"on", "say hello", "dim 3", "dim 3.000000", "aim 2.000000"}));
  EXPECT_EQ(w.wall.wired, &w.lamp);
}

}  // namespace
}  // namespace engine
