// What the game asks of the screen beyond drawing: whether it may dim and sleep while the game runs.
// A runtime service; a desktop window has no sleep of its own to hold off, so there it is a flag only.
#pragma once

namespace engine {

class ScreenPolicy {
 public:
  static ScreenPolicy& Current();

  // The screen never sleeps while the game runs.
  bool neverSleep = false;
};

}  // namespace engine
