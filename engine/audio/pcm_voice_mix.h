// The PCM voices of one audio device (see PcmVoice): made at the device's rate, mixed into the output
// (or only taken, on a device that has no output) on the device's schedule, and let go once closed.
// The output's thread mixes while the main thread opens and prunes, so every call takes one lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/pcm_voice.h"

namespace engine {

class PcmVoiceMix {
 public:
  explicit PcmVoiceMix(int rate) : rate_(rate) {}

  int rate() const { return rate_; }
  std::shared_ptr<PcmVoice> Open();
  // Adds every voice into `out` (interleaved stereo) and keeps the sum within -1..1.
  void MixInto(float* out, int frames);
  // Takes `frames` from every voice without mixing them: the pace of a device without an output.
  void Take(std::int64_t frames);
  // Lets go of the closed voices; on the main thread, so that no voice is freed on the output's.
  void Prune();
  std::size_t count() const;

 private:
  const int rate_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<PcmVoice>> voices_;
};

}  // namespace engine
