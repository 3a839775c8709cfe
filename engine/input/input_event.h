// One raw event handed from an input source to the input system, before the system applies it to its
// touches.
#pragma once

#include "engine/input/text_edit.h"
#include "engine/input/touch.h"

namespace engine {

struct InputEvent {
  enum class Kind { Finger, EscapeReleased, Text, Wheel };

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
  // Kind::Wheel: the wheel's turn in steps (y positive away from the user, x positive to the right), at
  // the pointer's position x, y.
  float wheelX = 0;
  float wheelY = 0;

  static InputEvent Finger(int fingerId, TouchPhase phase, float x, float y, double time) {
    return {Kind::Finger, fingerId, phase, x, y, time, {}};
  }
  static InputEvent Escape() {
    InputEvent e;
    e.kind = Kind::EscapeReleased;
    return e;
  }
  static InputEvent Wheel(float x, float y, float stepsX, float stepsY, double time) {
    InputEvent e;
    e.kind = Kind::Wheel;
    e.x = x;
    e.y = y;
    e.time = time;
    e.wheelX = stepsX;
    e.wheelY = stepsY;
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
