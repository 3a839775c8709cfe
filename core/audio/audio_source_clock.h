// What the audio player takes from the frame clock and the app root, kept in one place: the frame
// delta every fade and the song clock count, the frame clock's synced-timer switch, and the app root
// that hosts volume ramps so that they go on while the player's own object is inactive.
#pragma once

#include "engine/core/behaviour.h"

namespace qylvane {

class AudioSourceClock {
 public:
  // The game's frame delta, in seconds.
  static float DeltaTime();
  static bool UseSyncedTimer();
  static void SetUseSyncedTimer(bool on);
  // The app root, or null when there is none (the ramp then runs on the player itself).
  static engine::Behaviour* RampHost();
};

}  // namespace qylvane
