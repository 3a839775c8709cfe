// One finger on the screen as the input system reports it after a processing: where it is, what it did
// since the previous processing, and when it first touched.
#pragma once

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// "began", "moved", "stationary", "ended", "canceled".
const char* ToString(TouchPhase phase);

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  // Pixels, origin at the bottom left of the screen.
  float x = 0;
  float y = 0;
  // Real time since start-up (seconds) at which the finger touched; kept for as long as it stays down.
  double startTime = 0;

  // Touched, moved or held still: the finger is still on the screen.
  bool InProgress() const {
    return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
  }
};

}  // namespace engine
