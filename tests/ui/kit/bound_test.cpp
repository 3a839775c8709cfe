/*
 * Checks that bound listeners pass their fixed arguments before the event's own, and do nothing
 * once their object is destroyed. The windows write each call into a vector owned by the test, so
 * the expected strings show the order of both calls and arguments.
 */
#include "ui/kit/bound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "engine/ui/button.h"
#include "engine/ui/event_list.h"

namespace qylvane::kit {
namespace {

using engine::testing::TestWorld;

class Window : public engine::Behaviour {
 public:
  std::vector<std::string>* calls = nullptr;
  void Submit(int choice) { calls->push_back("submit " + std::to_string(choice)); }
  void Typed(const std::string& prefix, const std::string& text) { calls->push_back(prefix + text); }
  void Close() { calls->push_back("close"); }
};

// Adds nothing, but makes the first test bind methods of a base class to an object of a derived
// type.
class CodeWindow : public Window {};

TEST(BoundListeners, CallTheirObjectWithTheFixedArgumentsThenTheEventsOwn) {
  TestWorld world;
  std::vector<std::string> calls;
  auto& window = world.Create("Window").AddComponent<CodeWindow>();
  window.calls = &calls;
  engine::Button& button = world.Create("Confirm").AddComponent<engine::Button>();
  OnClick(button, window, &Window::Submit, 1);
  engine::EventList<std::string> changed;
  Listen(changed, window, &Window::Typed, std::string("typed "));
  engine::EventList<float> tween;
  Listen(tween, window, &Window::Close);  // the tween's value is not wanted
  // Listeners run in the order they were added, so "close" comes first; std::to_string prints six
  // decimals, hence "at 0.500000".
  Listen(tween, window, [](CodeWindow& w, float value) { w.calls->push_back("at " + std::to_string(value)); });

  button.onClick().Invoke();
  changed.Invoke("Lumi");
  tween.Invoke(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"submit 1", "typed Lumi", "close", "at 0.500000"}));
}

TEST(BoundListeners, DoNothingOnceTheirObjectIsDestroyed) {
  TestWorld world;
  std::vector<std::string> calls;
  auto& window = world.Create("Window").AddComponent<Window>();
  window.calls = &calls;
  engine::Button& button = world.Create("Confirm").AddComponent<engine::Button>();
  OnClick(button, window, &Window::Submit, 0);
  auto later = Bound(window, &Window::Close);
  engine::Destroy(&window.gameObject());
  world.Step();  // and freed
  button.onClick().Invoke();
  // From the step on, `window` refers to a freed component, so the test may use only the callables
  // and `calls`.
  later();
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace qylvane::kit
