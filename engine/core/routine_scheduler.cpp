/*
 * Steps the routines of all hosts and ends them. Start lists a record and runs its first step;
 * later, ResumeFrame and ResumeEndOfFrame pass each routine whose wait is over to Run, which
 * resumes its innermost coroutine. Stops go through End, which lets a running step return before
 * the frames are destroyed. A step can start or stop routines during a walk, because the walk goes
 * over a snapshot of the list.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/logged_call.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Accumulated frame times (0.1 + 0.1 + ...) land a hair below the exact sum.
constexpr double kTimeSlack = 1e-9;
}  // namespace

void detail::RoutineRecord::SetWait(RoutineRecord& record, Routine::Wait wait, std::coroutine_handle<> leaf) {
  record.wait = std::move(wait);
  record.leaf = leaf;
  record.waitFrame = Time::Current().frameCount();
}

RoutineScheduler::~RoutineScheduler() {
  // Emptied first, so a frame's destructor that calls back into the scheduler finds none of these
  // records in the list.
  auto records = std::move(records_);
  for (auto& r : records) {
    r->finished = true;
    r->root = Routine();
  }
}

RoutineHandle RoutineScheduler::Start(Component& host, Routine routine, std::string name) {
  auto record = std::allocate_shared<detail::RoutineRecord>(RoutineMemory::Allocator<detail::RoutineRecord>());
  record->id = nextId_++;
  record->name = std::move(name);
  record->host = &host;
  record->root = std::move(routine);
  if (!record->root.handle_) return RoutineHandle();
  record->root.handle_.promise().record = record.get();
  // Listed before the first step, so that step can already find and stop its own routine by name.
  records_.push_back(record);
  RoutineHandle handle(record);
  Run(*record, record->root.handle_);
  return handle;
}

void RoutineScheduler::Run(detail::RoutineRecord& record, std::coroutine_handle<> step) {
  // Callers hold a shared_ptr to the record, so it outlives a step that stops it.
  if (record.finished) return;
  record.executing = true;
  // Cleared before resuming, because the step stores its next wait here through SetWait.
  record.wait = {};
  step.resume();
  record.executing = false;
  if (record.stopRequested || record.root.done()) End(record);
}

// A second call does nothing. Destroying the root frame also destroys nested routines, since each
// child is held by the awaiter in its parent's frame.
void RoutineScheduler::End(detail::RoutineRecord& record) {
  if (record.finished) return;
  if (record.executing) {
    record.stopRequested = true;  // ended once its current step returns
    return;
  }
  record.finished = true;
  auto it = std::find_if(records_.begin(), records_.end(), [&](auto& r) { return r.get() == &record; });
  // Keeps the record alive until its frames, which point to it, are gone.
  std::shared_ptr<detail::RoutineRecord> hold;
  if (it != records_.end()) {
    hold = *it;
    records_.erase(it);
  }
  // Destroying the frames runs the destructors of the routine's locals (its guards), which may start
  // or stop other routines: the record is already out of the list.
  Routine frames = std::move(record.root);
  frames = Routine();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  if (auto record = handle.record_.lock()) End(*record);
}

RoutineScheduler::Records RoutineScheduler::TakeSnapshot() {
  Records snapshot;
  if (!spareSnapshots_.empty()) {
    snapshot.swap(spareSnapshots_.back());
    spareSnapshots_.pop_back();
  }
  snapshot.assign(records_.begin(), records_.end());
  return snapshot;
}

void RoutineScheduler::Recycle(Records& snapshot) {
  snapshot.clear();
  spareSnapshots_.push_back(std::move(snapshot));
}

void RoutineScheduler::StopNamed(const Component& host, std::string_view name) {
  auto snapshot = TakeSnapshot();
  for (auto& r : snapshot)
    if (r->host == &host && r->name == name) End(*r);
  Recycle(snapshot);
}

void RoutineScheduler::StopAll(const Component& host) {
  // Called for every component that goes inactive; most host no routine.
  if (std::none_of(records_.begin(), records_.end(), [&](auto& r) { return r->host == &host; })) return;
  auto snapshot = TakeSnapshot();
  for (auto& r : snapshot)
    if (r->host == &host) End(*r);
  Recycle(snapshot);
}

// Leaves out a routine that is stopping but still inside its step; the total count includes it.
size_t RoutineScheduler::RunningCount(const Component& host) const {
  return static_cast<size_t>(
      std::count_if(records_.begin(), records_.end(), [&](auto& r) { return r->host == &host && !r->stopRequested; }));
}

bool RoutineScheduler::Ready(detail::RoutineRecord& record) {
  using Kind = Routine::Wait::Kind;
  Time& time = Time::Current();
  // A wait begun in frame 10 can end here in frame 11 at the earliest, even WaitSeconds(0).
  if (time.frameCount() <= record.waitFrame) return false;
  switch (record.wait.kind) {
    case Kind::None:
    case Kind::NextFrame: return true;
    // Ten steps of 0.1 add up to 0.9999999999999999, which the slack lets pass a deadline of 1.0.
    case Kind::ScaledTime: return time.time() >= record.wait.until - kTimeSlack;
    case Kind::RealTime: return time.unscaledTime() >= record.wait.until - kTimeSlack;
    case Kind::EndOfFrame: return false;
    case Kind::Until: {
      bool ready = false;
      if (LoggedCall([&] { return "Exception in routine '" + record.name + "'"; },
                     [&] { ready = record.wait.predicate(); }))
        return ready;
      // The predicate threw, so the routine ends instead of being tested again next frame.
      End(record);
      return false;
    }
  }
  return false;
}

void RoutineScheduler::ResumeFrame() {
  // Routines started during this step already ran their first step; they wait for the next frame.
  if (records_.empty()) return;
  auto snapshot = TakeSnapshot();
  for (auto& r : snapshot) {
    // An earlier step in this walk may have ended this routine; its frames are then gone and leaf
    // must not be resumed.
    if (r->finished || r->executing || r->stopRequested) continue;
    if (Ready(*r)) Run(*r, r->leaf);
  }
  Recycle(snapshot);
}

void RoutineScheduler::ResumeEndOfFrame() {
  if (records_.empty()) return;
  auto snapshot = TakeSnapshot();
  for (auto& r : snapshot) {
    if (r->finished || r->executing || r->stopRequested) continue;
    // The wait's frame is not compared, so a wait begun earlier in this same frame ends here.
    if (r->wait.kind == Routine::Wait::Kind::EndOfFrame) Run(*r, r->leaf);
  }
  Recycle(snapshot);
}

}  // namespace engine
