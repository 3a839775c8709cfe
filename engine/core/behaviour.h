// A Behaviour is a Component that hosts routines. Game components derive from it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour : public Component {
 public:
  // Runs the routine's first step inside the call. Refused (logged, the routine never runs) when the
  // object is inactive or destroyed.
  RoutineHandle StartRoutine(Routine routine, std::string name = {});
  void StopRoutine(const RoutineHandle& handle);
  // Stops every routine of this host started under `name`.
  void StopRoutine(std::string_view name);
  void StopAllRoutines();
};

}  // namespace engine
