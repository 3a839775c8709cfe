// An input source that plays a touch script against the level's judging clock, so that a whole run can
// be replayed exactly in tests and from the command line.
//
// Each processing delivers every event whose `t` the judging clock has reached, in file order, with `t`
// converted to the touch clock (real time since start-up) as its time: a touch whose `t` equals a
// note's time began exactly on the note, whichever frame first sees it. Fingers without an event in a
// processing stay down as stationary (the input system's rule), as do the input system's one-edge rule
// and its handling of taps shorter than a frame.
#pragma once

#include <functional>

#include "engine/input/input_source.h"
#include "engine/input/touch_script.h"

namespace engine {

class ScriptedInputSource : public InputSource {
 public:
  static constexpr ScreenSize kDefaultScreen{1080, 1920};

  explicit ScriptedInputSource(std::vector<ScriptedTouchEvent> events, ScreenSize screen = kDefaultScreen);

  // The judging clock's current time, set by the game; until it is set, nothing is delivered.
  void SetClock(std::function<double()> judgingNow) { judgingNow_ = std::move(judgingNow); }
  // From the judging clock to the touch clock; the identity until set.
  void SetToTouchClock(std::function<double(double)> toTouchClock) { toTouchClock_ = std::move(toTouchClock); }
  void SetScreenSize(ScreenSize screen) { screen_ = screen; }

  void Collect(std::vector<InputEvent>& out) override;
  ScreenSize Size() const override { return screen_; }

 private:
  std::vector<ScriptedTouchEvent> events_;
  size_t next_ = 0;
  ScreenSize screen_;
  std::function<double()> judgingNow_;
  std::function<double(double)> toTouchClock_;
};

}  // namespace engine
