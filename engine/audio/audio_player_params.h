// What a player of an audio device holds between calls: the parameters its next playback starts with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

struct AudioPlayerParams {
  bool useSyncedTimer = false;
  std::optional<CueId> cue;
  std::int64_t startTimeMs = 0;
  std::int64_t preDelayMs = 0;
  float volume = 1.0f;
  bool loop = false;
  std::string category;
  // Starts are placed where this playback plays `alignPosition` seconds into its cue (None: as usual).
  PlaybackId alignTo = PlaybackId::None;
  double alignPosition = 0;
};

}  // namespace engine
