// Small helpers that turn a one-shot action into a frame-stepped routine on a host component: an
// action after a delay, on the next frame, once a predicate holds, in a loop, after another routine;
// a wait for several started routines; a wait for a task that reports completion through a callback.
// Only the delay counts the game clock's frame delta (GameClock); every other wait counts the engine's
// game time. A routine ends without its action when its host stops it or goes away.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/routine.h"

namespace qylvane {

class SimpleCoroutine {
 public:
  using Action = std::function<void()>;
  using Predicate = std::function<bool()>;
  using TaskWithCallback = std::function<void(std::function<void()> done)>;

  // The action runs in the first frame at which the game clock's deltas over the frames after the
  // start add up to `seconds`; at once when `seconds` is not above 0.
  static engine::RoutineHandle SimpleDelay(engine::Behaviour& host, float seconds, Action action);
  // Never inside the call: on the next frame.
  static engine::RoutineHandle SimpleYield(engine::Behaviour& host, Action action);
  // At once when the predicate already holds, else in the first frame it does.
  static engine::RoutineHandle SimpleWaitUntil(engine::Behaviour& host, Predicate predicate, Action action);
  // Now, then after every wait (delaySeconds of game time, or one frame when not above 0), until
  // stopped; an exception from the action ends the loop.
  static engine::RoutineHandle SimpleLoop(engine::Behaviour& host, Action action, float delaySeconds);
  static engine::RoutineHandle SimpleWait(engine::Behaviour& host, engine::Routine routine, Action action);
  static engine::RoutineHandle SimpleWait(engine::Behaviour& host, engine::RoutineHandle routine, Action action);
  // Ends once every routine of `handles` has ended.
  static engine::RoutineHandle SimpleCombine(engine::Behaviour& host, std::vector<engine::RoutineHandle> handles);
  // An unstarted routine to await from inside another one; it ends once the task has called back. A
  // task that throws is logged and counts as completed.
  static engine::Routine WaitForCompletion(TaskWithCallback taskWithCallback);
  // The unstarted routine behind SimpleDelay, for delays that need a routine name of their own: it
  // counts the game clock's delta from the frame after its start (in double precision, so long delays
  // of small frames do not drift), and runs the action in its first step when `seconds` is not above 0.
  static engine::Routine Delay(double seconds, Action action);

 private:
  static engine::Routine Yield(Action action);
  static engine::Routine WaitUntil(Predicate predicate, Action action);
  static engine::Routine Loop(Action action, float delaySeconds);
  static engine::Routine Wait(engine::Routine routine, Action action);
  static engine::Routine Wait(engine::RoutineHandle routine, Action action);
  static engine::Routine Combine(std::vector<engine::RoutineHandle> handles);
};

}  // namespace qylvane
