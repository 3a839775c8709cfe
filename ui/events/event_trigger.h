// Plays a short authored sequence: a list of timed entries, each a list of calls with an offset in
// seconds from the start. Entries at no offset fire inside `StartEvents`, in list order; later ones
// fire from routines of this component. Optionally refuses starts while the touch blocker is blocked,
// or until the longest offset of the previous start has passed.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/event_list.h"

namespace qylvane {

class EventTrigger : public engine::Behaviour {
 public:
  struct Trigger {
    engine::EventList<> events;
    float offset = 0;
  };

  // Entries at this offset or less fire at once.
  static constexpr double kImmediateOffset = 0.000001;

  bool playOnStart = false;
  bool playOnEnable = false;
  bool playOnDisable = false;
  bool refuseInvokeBeforeEventsFinished = false;
  bool refuseInvokeWhileTouchBlocked = false;
  std::vector<Trigger> triggers;

  void StartEvents();
  // Stops every entry that has not fired yet, and ends a running refusal period with them.
  void StopAllEvent();
  void PlayOnStart(bool value) { playOnStart = value; }
  void PlayOnEnable(bool value) { playOnEnable = value; }
  void PlayOnDisable(bool value) { playOnDisable = value; }

  // Whether starts are refused until the previous sequence has finished.
  bool refusing() const;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  bool _refuseInvoke = false;
  // The timer that ends the refusal period; a period whose timer no longer runs (stopped with the
  // component's routines, or never started on an inactive object) refuses nothing.
  engine::RoutineHandle refuseTimer_;
};

}  // namespace qylvane
