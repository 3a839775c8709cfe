/*
 * Passes routine calls to the current world's scheduler, with this behaviour as the owner.
 */
#include "engine/core/behaviour.h"

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

namespace engine {

RoutineHandle Behaviour::StartRoutine(Routine routine, std::string name) {
  // A refused start is logged and yields a default handle, so callers get no exception.
  if (IsDestroyed() || !gameObject().activeInHierarchy()) {
    Log::Error("Routine '" + name + "' not started: object '" + gameObject().name() + "' is inactive");
    return RoutineHandle();
  }
  return World::Current().routines().Start(*this, std::move(routine), std::move(name));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) { World::Current().routines().Stop(handle); }

// Names are looked up under this owner, whereas a handle is passed alone.
void Behaviour::StopRoutine(std::string_view name) { World::Current().routines().StopNamed(*this, name); }

void Behaviour::StopAllRoutines() { World::Current().routines().StopAll(*this); }

}  // namespace engine
