/*
 * Turns what a routine awaits into a wait or a nested run. WaitAwaiter stores the wait and the
 * suspended coroutine in the RoutineRecord, where the scheduler checks them. ChildAwaiter runs a
 * nested routine's first step in place and lends it the parent's record, so a stop or an escaping
 * exception ends the whole chain. A finished child resumes its parent through FinalAwaiter.
 */
#include "engine/core/routine.h"

#include <string>

#include "engine/core/logged_call.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/time.h"

namespace engine {

namespace {
const std::string kNoName;
}

// Reads false as soon as a stop is requested, even while the routine's current step is still
// running.
bool RoutineHandle::IsRunning() const {
  auto record = record_.lock();
  return record && !record->finished && !record->stopRequested;
}

const std::string& RoutineHandle::name() const {
  auto record = record_.lock();
  return record ? record->name : kNoName;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // A nested routine hands control back to the routine that awaited it, in the same step.
  if (p.continuation && !(p.record && p.record->stopRequested)) return p.continuation;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  LogCurrentException("Exception in routine '" + (record ? record->name : std::string()) + "'");
  // Keeps FinalAwaiter from resuming the parent and makes Run end the record.
  if (record) record->stopRequested = true;
}

Routine::WaitAwaiter Routine::MakeUntil(detail::RoutineRecord* record, std::function<bool()> predicate) {
  WaitAwaiter a{Wait{Wait::Kind::Until, 0, std::move(predicate)}, false, record};
  return a;
}

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  return WaitAwaiter{Wait{Wait::Kind::NextFrame, 0, {}}, false, record};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
  return WaitAwaiter{Wait{Wait::Kind::EndOfFrame, 0, {}}, false, record};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitSeconds w) {
  // At time 2.0, WaitSeconds(0.5) stores 2.5, the absolute time to reach.
  return WaitAwaiter{Wait{Wait::Kind::ScaledTime, Time::Current().time() + w.seconds, {}}, false, record};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitRealSeconds w) {
  return WaitAwaiter{Wait{Wait::Kind::RealTime, Time::Current().unscaledTime() + w.seconds, {}}, false, record};
}

Routine::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
  return MakeUntil(record, std::move(w.predicate));
}

Routine::WaitAwaiter Routine::promise_type::await_transform(RoutineHandle h) {
  return MakeUntil(record, [h] { return !h.IsRunning(); });
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine child) { return ChildAwaiter{std::move(child)}; }

bool Routine::WaitAwaiter::await_ready() {
  // A routine asked to stop suspends at its next wait, so the scheduler can end it.
  if (record && record->stopRequested) return false;
  if (wait.kind == Wait::Kind::Until) {
    if (!wait.predicate) return true;
    // A throw here surfaces inside the awaiting routine; one from a later test is handled in
    // RoutineScheduler::Ready.
    return wait.predicate();
  }
  return false;
}

void Routine::WaitAwaiter::await_suspend(Handle h) {
  if (record) detail::RoutineRecord::SetWait(*record, std::move(wait), h);
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  auto& p = parent.promise();
  auto& c = child.handle_.promise();
  // Must be set before the first step, or the child's waits would not reach the scheduler.
  c.record = p.record;
  child.handle_.resume();  // the nested routine's first step, at once
  bool stopping = p.record && p.record->stopRequested;
  if (child.handle_.done() && !stopping) return false;  // finished in one step: carry on
  // Set only after the first step: a child that finishes during it must not resume a parent still
  // being suspended here.
  if (!child.handle_.done()) c.continuation = parent;
  return true;
}

}  // namespace engine
