// Routines: frame-stepped C++20 coroutines hosted by a Behaviour. A member function returning Routine
// is started with StartRoutine(Foo(args), "name"); its first step runs inside that call. Inside, await
//   NextFrame(), WaitSeconds(s) (scaled game time), WaitRealSeconds(s), WaitUntil(pred) (tested once per
//   frame, no frame at all if already true), EndOfFrame(), another Routine (runs nested, first step at
//   once), a RoutineHandle (until that routine ends), or any shared_ptr<T> whose T has isDone().
// Every wait that suspends resumes in a later frame, at the routine step (EndOfFrame: at the end of
// the same frame). Never make a capturing lambda a coroutine: the captures die before the coroutine.
// GCC 12 destroys a temporary built inside a co_await operand twice: `co_await WaitUntil([p] {...})`
// with owning captures frees them twice. Name the wait first (`WaitUntil w(...); co_await w;`) or
// return it from a plain function.
#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/routine_memory.h"

namespace engine {

namespace detail {
struct RoutineRecord;
}

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds;
};
struct WaitRealSeconds {
  explicit WaitRealSeconds(double s) : seconds(s) {}
  double seconds;
};
struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
};

// Anything with a done flag: asynchronous loads, scene operations.
template <class T>
concept Completable = requires(const T& t) {
  { t.isDone() } -> std::convertible_to<bool>;
};

// Refers to a started routine; empty when the start was refused.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  // False for the handle of a refused start.
  bool IsValid() const { return started_; }
  const std::string& name() const;

 private:
  friend class RoutineScheduler;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineRecord> record) : record_(std::move(record)), started_(true) {}
  std::weak_ptr<detail::RoutineRecord> record_;
  bool started_ = false;
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  bool done() const { return !handle_ || handle_.done(); }

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }
  Handle handle_;

  struct WaitAwaiter;
  struct ChildAwaiter;

 public:
  struct promise_type {
    detail::RoutineRecord* record = nullptr;
    std::coroutine_handle<> continuation;

    // Frames are recycled: routines start and end all through play.
    static void* operator new(std::size_t size) { return RoutineMemory::Allocate(size); }
    static void operator delete(void* frame) noexcept { RoutineMemory::Free(frame); }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(WaitSeconds w);
    WaitAwaiter await_transform(WaitRealSeconds w);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(RoutineHandle h);
    template <Completable T>
    WaitAwaiter await_transform(std::shared_ptr<T> operation);
    ChildAwaiter await_transform(Routine child);
  };

 private:
  // What a suspended routine waits for; checked by the scheduler.
  struct Wait {
    enum class Kind { None, NextFrame, ScaledTime, RealTime, Until, EndOfFrame };
    Kind kind = Kind::None;
    double until = 0;
    std::function<bool()> predicate;
  };
  friend struct detail::RoutineRecord;

  static WaitAwaiter MakeUntil(detail::RoutineRecord* record, std::function<bool()> predicate);
};

struct Routine::WaitAwaiter {
  Wait wait;
  bool ready = false;
  detail::RoutineRecord* record;
  bool await_ready();
  void await_suspend(Handle h);
  void await_resume() {}
};
struct Routine::ChildAwaiter {
  Routine child;
  bool await_ready() { return child.done(); }
  bool await_suspend(Handle parent);
  void await_resume() {}
};

template <Completable T>
Routine::WaitAwaiter Routine::promise_type::await_transform(std::shared_ptr<T> operation) {
  if (!operation) return MakeUntil(record, [] { return true; });
  return MakeUntil(record, [op = std::move(operation)] { return static_cast<bool>(op->isDone()); });
}

}  // namespace engine
