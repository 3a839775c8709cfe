/*
 * Turns callables into routines: each Simple function moves its arguments into a private
 * coroutine, starts that on the host under a fixed name and returns the handle. The coroutines
 * take their parameters by value, so the callables live in the coroutine frame across every
 * suspension. Actions are called unchecked and must not be empty. WaitForCompletion starts nothing
 * on a host; its caller awaits it.
 */
#include "core/app/simple_coroutine.h"

#include <memory>
#include <string>
#include <utility>

#include "core/app/game_clock.h"
#include "engine/core/logged_call.h"

namespace qylvane {

engine::RoutineHandle SimpleCoroutine::SimpleDelay(engine::Behaviour& host, float seconds, Action action) {
  return host.StartRoutine(Delay(seconds, std::move(action)), "SimpleDelay");
}

engine::RoutineHandle SimpleCoroutine::SimpleYield(engine::Behaviour& host, Action action) {
  return host.StartRoutine(Yield(std::move(action)), "SimpleYield");
}

engine::RoutineHandle SimpleCoroutine::SimpleWaitUntil(engine::Behaviour& host, Predicate predicate, Action action) {
  return host.StartRoutine(WaitUntil(std::move(predicate), std::move(action)), "SimpleWaitUntil");
}

engine::RoutineHandle SimpleCoroutine::SimpleLoop(engine::Behaviour& host, Action action, float delaySeconds) {
  return host.StartRoutine(Loop(std::move(action), delaySeconds), "SimpleLoop");
}

engine::RoutineHandle SimpleCoroutine::SimpleWait(engine::Behaviour& host, engine::Routine routine, Action action) {
  return host.StartRoutine(Wait(std::move(routine), std::move(action)), "SimpleWait");
}

engine::RoutineHandle SimpleCoroutine::SimpleWait(engine::Behaviour& host, engine::RoutineHandle routine,
                                                  Action action) {
  return host.StartRoutine(Wait(std::move(routine), std::move(action)), "SimpleWait");
}

engine::RoutineHandle SimpleCoroutine::SimpleCombine(engine::Behaviour& host,
                                                     std::vector<engine::RoutineHandle> handles) {
  return host.StartRoutine(Combine(std::move(handles)), "SimpleCombine");
}

engine::Routine SimpleCoroutine::Delay(double seconds, Action action) {
  // The negated test also sends NaN down the immediate path.
  if (!(seconds > 0)) {
    action();
    co_return;
  }
  // With 0.05 seconds and deltas of 0.02, the remainder goes 0.03, 0.01, -0.01, so the action runs
  // on the third frame after the start.
  co_await engine::NextFrame();  // the start frame never counts
  while ((seconds -= GameClock::Current().DeltaTime()) > 0) co_await engine::NextFrame();
  action();
}

engine::Routine SimpleCoroutine::Yield(Action action) {
  co_await engine::NextFrame();
  action();
}

engine::Routine SimpleCoroutine::WaitUntil(Predicate predicate, Action action) {
  co_await engine::WaitUntil(std::move(predicate));
  action();
}

engine::Routine SimpleCoroutine::Loop(Action action, float delaySeconds) {
  for (;;) {
    action();
    // Both branches suspend; without a wait for zero or negative delays the loop would never give
    // the frame back.
    if (delaySeconds > 0)
      co_await engine::WaitSeconds(delaySeconds);
    else
      co_await engine::NextFrame();
  }
}

engine::Routine SimpleCoroutine::Wait(engine::Routine routine, Action action) {
  co_await std::move(routine);
  action();
}

engine::Routine SimpleCoroutine::Wait(engine::RoutineHandle routine, Action action) {
  co_await routine;
  action();
}

engine::Routine SimpleCoroutine::Combine(std::vector<engine::RoutineHandle> handles) {
  // The routines are already running, so awaiting them in turn takes as long as the slowest: 1, 3
  // and 2 seconds end after 3, not 6. An empty list ends at once.
  for (const engine::RoutineHandle& handle : handles) co_await handle;
}

engine::Routine SimpleCoroutine::WaitForCompletion(TaskWithCallback taskWithCallback) {
  auto isCompleted = std::make_shared<bool>(false);
  // The callback may come later from another main-thread callback, or more than once: it only sets
  // the shared flag, which outlives this routine.
  if (!engine::LoggedCall("Task of WaitForCompletion failed",
                          [&] { taskWithCallback([isCompleted] { *isCompleted = true; }); }))
    *isCompleted = true;
  // The lambda is made outside the co_await: GCC 12 destroys temporaries of an awaited expression
  // twice, which would release the shared flag twice.
  engine::WaitUntil completed([isCompleted] { return *isCompleted; });
  // A task that neither throws nor calls back keeps this waiting until the routine is stopped.
  co_await std::move(completed);
}

}  // namespace qylvane
