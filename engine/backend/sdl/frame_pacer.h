// When the next frame of a window may start. A renderer made with vsync says that presenting waits for
// the display, but not every one does (a software GL driver, a virtual display, a driver told not to):
// trusted blindly, frames then run back to back and the game takes a whole core. So the pacer watches
// the presents: while they come at the display's pace it adds no wait, and once several in a row come
// far faster it paces the frames by the clock, as it does without vsync or with a target rate.
#pragma once

#include <optional>

namespace engine::sdl {

class FramePacer {
 public:
  // Presents in a row that must come in under half a display interval to tell that presenting does
  // not wait.
  static constexpr int kFastPresents = 8;

  // `vsync`: the renderer says presenting waits for the display.
  explicit FramePacer(bool vsync) : presentWaits_(vsync) {}

  // After a frame was presented at `now` (seconds on a steady clock), with `displayInterval` the
  // display's frame time and `targetInterval` that of a target rate (0 for none): the moment the next
  // frame may start, or none when presenting itself waits for the display. A frame later than a whole
  // interval starts the count afresh instead of rushing to catch up.
  std::optional<double> AfterPresent(double now, double displayInterval, double targetInterval);

  // Presenting is still taken to wait for the display.
  bool presentWaits() const { return presentWaits_; }

 private:
  bool presentWaits_;
  int fastPresents_ = 0;
  std::optional<double> lastPresent_;
  std::optional<double> nextFrameAt_;
};

}  // namespace engine::sdl
