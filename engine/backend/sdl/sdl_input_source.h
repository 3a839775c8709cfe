// The desktop's input source: SDL touch fingers, the mouse's left button as finger 0, the escape key,
// the mouse wheel, typing (SDL text input and the editing keys, only while a text field has focus) and the window
// size. The backend's event pump hands it every SDL event; it keeps those it understands until the
// input system collects them.
//
// SDL measures y downwards from the top; events leave here with the origin at the bottom left. Touch
// fingers get ids from 1 upwards, a new id per touch, so they never collide with the mouse. Mouse events
// that SDL makes up from touches, and touch events it makes up from the mouse, are ignored: each
// contact is reported once.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <utility>

#include "engine/input/input_source.h"

namespace engine {

class SdlInputSource : public InputSource {
 public:
  static constexpr int kMouseFinger = 0;

  // `realTimeNow`: the engine's real time since start-up, the clock of touch start times.
  explicit SdlInputSource(std::function<double()> realTimeNow);

  // The window's size in pixels; the backend sets it when the window opens, resizes follow by event.
  void SetWindowSize(int width, int height) { size_ = {width, height}; }

  // True when the event was an input event of this source's kind.
  bool HandleEvent(const SDL_Event& event);

  void Collect(std::vector<InputEvent>& out) override;
  ScreenSize Size() const override { return size_; }
  // Starts or stops SDL's text input (when video is up), and with it the typing events passed on.
  void SetTextInputActive(bool active) override;
  bool textInputActive() const { return textInputActive_; }

 private:
  // When the event happened: now, less the age that SDL's own timestamp shows.
  double EventTime(Uint32 timestamp) const;
  void Add(int finger, TouchPhase phase, float x, float y, double time);

  std::function<double()> realTimeNow_;
  ScreenSize size_;
  std::vector<InputEvent> events_;
  bool mouseDown_ = false;
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  int nextFinger_ = 1;
  bool textInputActive_ = false;
};

}  // namespace engine
