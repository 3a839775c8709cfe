// The base of every screen: a component on the screen's root that knows where the screen stands in
// its life (entering, shown, suspended, exiting) and does what every screen does around it.
//   - Entering (at its start): OnEntering, the `appear` event list, input held for `enterSeconds`, then
//     shown and OnEntered.
//   - Exiting, by one of two ways: ExitTo switches scenes through the game's scene switcher after a
//     delay of the game clock; ExitAdditive loads the next scene additively, makes it the active scene
//     and unloads this screen's scene `exitSeconds` later. Both run OnExiting and the `disappear`
//     event list first and hold input throughout.
//   - Suspending and resuming, while another screen lies over it: the back action is withdrawn and the
//     disappear and appear lists play.
// While enabled and not suspended the screen's back action is registered with the bottom bar; Back is
// refused while a transition runs, so a back key pressed mid-transition never runs half a screen.
// Input is held through kit::InputLock values in the routines' frames: a failure inside a routine (an
// exception from OnExiting, a load that never came) gives both counts back as the routine ends, and
// puts the screen back where it was.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui/events/event_trigger.h"

namespace qylvane::kit {

class Screen : public engine::Behaviour {
 public:
  enum class Phase { Entering, Shown, Suspended, Exiting, Gone };

  // Scene data, both optional: the event lists played on the way in and out.
  engine::Ref<EventTrigger> appear;
  engine::Ref<EventTrigger> disappear;
  // Seconds of game time that input stays held while the screen enters; 0 holds nothing.
  double enterSeconds = 0;
  // Whether the screen's back action is registered with the bottom bar.
  bool handlesBack = true;

  Phase phase() const { return phase_; }
  bool InTransition() const { return phase_ == Phase::Entering || phase_ == Phase::Exiting; }

  // Runs OnBack; refused (false) unless the screen is shown.
  bool Back();
  // Leaves for `scene` through the game's scene switcher: after `delay` seconds of the game clock the
  // switch starts with `transTime`. Refused (false) unless the screen is shown.
  bool ExitTo(std::string scene, double transTime = 0, double delay = 0);
  // Loads `scene` additively, makes it the active scene and unloads this screen's scene `exitSeconds`
  // (scaled game time) after. Refused (false, logged) unless shown, or for a scene the engine does not
  // know.
  bool ExitAdditive(std::string scene, double exitSeconds);
  // Another screen lies over this one now; refused (false) unless shown.
  bool Suspend();
  // It has gone; refused (false) unless suspended.
  bool Resume();

  // The back action's registration with the bottom bar; 0 while none.
  int32_t backIndex() const { return backIndex_; }

 protected:
  virtual void OnEntering() {}
  virtual void OnEntered() {}
  virtual void OnExiting() {}
  virtual void OnSuspending() {}
  virtual void OnResuming() {}
  virtual void OnBack() {}

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Enter();
  engine::Routine SwitchAway(std::string scene, double transTime, double delay);
  engine::Routine LoadAdditive(std::string scene, double exitSeconds);
  void RegisterBack();
  void UnregisterBack();
  static void Play(const engine::Ref<EventTrigger>& events);

  // Sets the phase a routine ends in: `to` once it completed, else back to `from` (failed or stopped).
  class PhaseOnEnd {
   public:
    PhaseOnEnd(Screen& screen, Phase from, Phase to) : screen_(screen), from_(from), to_(to) {}
    ~PhaseOnEnd();
    PhaseOnEnd(const PhaseOnEnd&) = delete;
    PhaseOnEnd& operator=(const PhaseOnEnd&) = delete;
    void Complete() { done_ = true; }

   private:
    Screen& screen_;
    Phase from_;
    Phase to_;
    bool done_ = false;
  };

  Phase phase_ = Phase::Entering;
  int32_t backIndex_ = 0;
};

}  // namespace qylvane::kit
