// An ordered list of calls that scene builders and code fill and that a component runs when
// something happens (a click, a tween's end): `AddListener` a callable taking the event's own
// arguments, or `AddCall` a callable with a fixed argument of its own (float, int, bool, string or
// vector), the way an editor binds a call with a typed value. `Invoke` runs them in the order added.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

// The fixed argument a call was bound with; monostate for a call that takes the event's arguments.
using EventArgument = std::variant<std::monostate, float, int, bool, std::string, Vector2, Vector3>;

template <class... Args>
class EventList {
 public:
  using Listener = std::function<void(Args...)>;
  using Id = std::uint64_t;

  // Appends a call that receives the event's arguments.
  Id AddListener(Listener listener) {
    const Id id = nextId_++;
    calls_.push_back({id, std::make_shared<const Listener>(std::move(listener)), {}});
    return id;
  }
  // Appends a call bound to a fixed argument; the event's own arguments are not passed to it.
  template <class A>
  Id AddCall(std::type_identity_t<std::function<void(A)>> call, A argument) {
    static_assert(std::is_constructible_v<EventArgument, A>, "a bound argument is float, int, bool, string or vector");
    const Id id = nextId_++;
    calls_.push_back({id,
                      std::make_shared<const Listener>([call = std::move(call), argument](Args...) { call(argument); }),
                      EventArgument(argument)});
    return id;
  }
  Id AddCall(std::function<void(std::string)> call, const char* argument) {
    return AddCall<std::string>(std::move(call), std::string(argument));
  }

  // False when no call has that id (already removed).
  bool RemoveListener(Id id) {
    return std::erase_if(calls_, [id](const Call& c) { return c.id == id; }) > 0;
  }
  void RemoveAllListeners() { calls_.clear(); }

  std::size_t Count() const { return calls_.size(); }
  // The fixed argument of the call at `index` (in order of adding).
  const EventArgument& ArgumentAt(std::size_t index) const { return calls_.at(index).argument; }

  // Runs every call in order. A call added while running waits for the next Invoke; a call removed
  // while running does not run. An exception from a call stops the rest and reaches the caller.
  void Invoke(Args... args) {
    // The ids go on the stack for a short list, else into a reused buffer (an Invoke from inside a
    // call finds it taken and makes its own), and each call is held through a shared pointer, so
    // that a steady Invoke, or the first one of a short list, allocates nothing.
    std::array<Id, kShortList> shortList;
    std::vector<Id> due;
    std::span<const Id> ids;
    if (calls_.size() <= kShortList) {
      for (std::size_t i = 0; i < calls_.size(); ++i) shortList[i] = calls_[i].id;
      ids = std::span<const Id>(shortList.data(), calls_.size());
    } else {
      due.swap(dueBuffer_);
      due.clear();
      for (const Call& c : calls_) due.push_back(c.id);
      ids = due;
    }
    for (Id id : ids) {
      for (const Call& c : calls_) {
        if (c.id != id) continue;
        std::shared_ptr<const Listener> run = c.run;  // the call may remove itself while it runs
        (*run)(args...);
        break;
      }
    }
    due.clear();
    if (due.capacity() > dueBuffer_.capacity()) dueBuffer_.swap(due);
  }

 private:
  static constexpr std::size_t kShortList = 8;

  struct Call {
    Id id;
    std::shared_ptr<const Listener> run;
    EventArgument argument;
  };
  std::vector<Call> calls_;
  std::vector<Id> dueBuffer_;
  Id nextId_ = 1;
};

}  // namespace engine
