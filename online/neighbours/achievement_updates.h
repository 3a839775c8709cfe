// The listeners told when new achievements were recorded (the request layer reads them from a reply's
// header). The collections' achievement tab registers here.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"

namespace qylvane {

class AchievementUpdates {
 public:
  using Listener = std::function<void()>;
  using ListenerId = uint64_t;

  static ListenerId AddOnAchievementUpdated(Listener listener);
  static void RemoveOnAchievementUpdated(ListenerId id);
  // Runs every listener once, in the order added.
  static void OnAchievementUpdated();

 private:
  struct Listeners {
    std::vector<std::pair<ListenerId, Listener>> list;
    ListenerId nextId = 1;
  };
  static Listeners& listeners() { return engine::Runtime::Current().Get<Listeners>(); }
};

}  // namespace qylvane
