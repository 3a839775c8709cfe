// Where the input system's events come from: the SDL window on the desktop, or a script in tests and
// replays. A source only gathers events; the input system decides how they change the touches.
#pragma once

#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/screen_rect.h"
#include "engine/input/screen_size.h"

namespace engine {

class InputSource {
 public:
  virtual ~InputSource() = default;

  // Appends, in order, the events that have come in since the previous call.
  virtual void Collect(std::vector<InputEvent>& out) = 0;

  virtual ScreenSize Size() const = 0;
  // A text field took or lost the focus: a platform with an on-screen keyboard or an input method
  // starts or stops it. Sources without typing ignore it.
  virtual void SetTextInputActive(bool active) {}
  // The part of the screen not covered by notches or rounded corners; the whole screen by default.
  virtual ScreenRect SafeArea() const {
    ScreenSize s = Size();
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  }
};

}  // namespace engine
