// Keeps the running routines of the world and resumes them at the routine step and at the end of the
// frame. Hosts reach it through Behaviour::StartRoutine/StopRoutine; the world ends a host's routines
// when the host is deactivated or destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;

namespace detail {
struct RoutineRecord {
  uint64_t id = 0;
  std::string name;
  Component* host = nullptr;
  Routine root;
  std::coroutine_handle<> leaf;  // the innermost suspended coroutine, whose wait is checked
  Routine::Wait wait;
  int64_t waitFrame = 0;  // frame in which the wait began
  bool executing = false;
  bool stopRequested = false;
  bool finished = false;
  static void SetWait(RoutineRecord& record, Routine::Wait wait, std::coroutine_handle<> leaf);
};
}  // namespace detail

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the first step at once. The caller checks that the host may run routines.
  RoutineHandle Start(Component& host, Routine routine, std::string name);
  void Stop(const RoutineHandle& handle);
  void StopNamed(const Component& host, std::string_view name);
  void StopAll(const Component& host);
  size_t RunningCount() const { return records_.size(); }
  size_t RunningCount(const Component& host) const;

  // The routine step of the frame, and the end-of-frame step.
  void ResumeFrame();
  void ResumeEndOfFrame();

 private:
  void Run(detail::RoutineRecord& record, std::coroutine_handle<> step);
  void End(detail::RoutineRecord& record);
  bool Ready(detail::RoutineRecord& record);

  using Records = std::vector<std::shared_ptr<detail::RoutineRecord>>;
  // A copy of records_ to walk while steps change it, in a buffer kept between frames (one for each
  // walk inside a walk, as when a step stops a routine by name); handed back with Recycle.
  Records TakeSnapshot();
  void Recycle(Records& snapshot);

  Records records_;
  std::vector<Records> spareSnapshots_;
  uint64_t nextId_ = 1;
};

}  // namespace engine
