// One raw event handed from an input source to the input system, before the system applies it to its
// touches.
#pragma once

#include "engine/input/text_edit.h"
#include "engine/input/touch.h"

namespace engine {

struct InputEvent {
  enum class Kind { Finger, EscapeReleased, Text };

  Kind kind = Kind::Finger;
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  // Pixels, origin at the bottom left.
  float x = 0;
  float y = 0;
  // Real time since start-up at which the event happened; a began event's time becomes the touch's start.
  double time = 0;
  // Kind::Text: what was typed.
  TextEdit edit;

  static InputEvent Finger(int fingerId, TouchPhase phase, float x, float y, double time) {
    return {Kind::Finger, fingerId, phase, x, y, time, {}};
  }
  static InputEvent Escape() {
    InputEvent e;
    e.kind = Kind::EscapeReleased;
    return e;
  }
  static InputEvent Text(TextEdit edit) {
    InputEvent e;
    e.kind = Kind::Text;
    e.edit = std::move(edit);
    return e;
  }
};

}  // namespace engine
