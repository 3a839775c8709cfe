/*
 * Keeps an ordered list of callbacks and runs them on Invoke. A listener receives the event's own
 * arguments, while a call stored with AddCall receives the fixed argument given when it was added.
 * Callbacks may change the list while it is running.
 */
#include "engine/ui/event_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EventList, CallsRunInTheOrderAddedWithTheirOwnOrTheEventsArguments) {
  std::vector<std::string> log;
  EventList<float> list;
  list.AddListener([&](float v) { log.push_back("listener " + std::to_string(static_cast<int>(v))); });
  list.AddCall([&](int n) { log.push_back("int " + std::to_string(n)); }, 7);
  list.AddCall([&](std::string s) { log.push_back("text " + s); }, "hello");
  list.AddCall([&](Vector2 v) { log.push_back("vector " + std::to_string(static_cast<int>(v.y))); }, Vector2{1, 2});
  list.AddCall([&](bool b) { log.push_back(b ? "true" : "false"); }, true);
  list.Invoke(3.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"listener 3", "int 7", "text hello", "vector 2", "true"}));
  EXPECT_EQ(std::get<int>(list.ArgumentAt(1)), 7);
  // A plain listener has no stored argument, which shows as monostate.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(list.ArgumentAt(0)));
}

TEST(EventList, ChangesDuringAnInvokeApplyAsTheyAreMade) {
  std::vector<std::string> log;
  EventList<> list;
  // Declared ahead of the first listener, which captures it by reference, because the id is known
  // only once the second listener is added.
  EventList<>::Id second = 0;
  list.AddListener([&] {
    log.push_back("first");
    list.RemoveListener(second);
    list.AddListener([&] { log.push_back("added"); });
  });
  second = list.AddListener([&] { log.push_back("second"); });
  list.AddListener([&] { log.push_back("third"); });
  list.Invoke();
  // The removal takes effect within the running Invoke, but the listener added during it does not
  // run in that round.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
  EXPECT_FALSE(list.RemoveListener(second));
  log.clear();
  list.RemoveAllListeners();
  list.Invoke();
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine
