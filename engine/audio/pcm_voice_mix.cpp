/*
 * Keeps a device's voices in one list, which Open extends, MixInto and Take walk, and Prune
 * shortens. Each voice's own lock is taken inside the list's.
 */
#include "engine/audio/pcm_voice_mix.h"

#include <algorithm>

namespace engine {

std::shared_ptr<PcmVoice> PcmVoiceMix::Open() {
  auto voice = std::make_shared<PcmVoice>(rate_);
  std::lock_guard lock(mutex_);
  voices_.push_back(voice);
  return voice;
}

void PcmVoiceMix::MixInto(float* out, int frames) {
  std::lock_guard lock(mutex_);
  bool any = false;
  // Take stands left of `||` so that it runs for every voice; the other way round, the first one
  // with samples would silence the rest.
  for (const auto& voice : voices_) any = voice->Take(out, frames) > 0 || any;
  if (!any) return;
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void PcmVoiceMix::Take(std::int64_t frames) {
  std::lock_guard lock(mutex_);
  for (const auto& voice : voices_) voice->Take(nullptr, frames);
}

void PcmVoiceMix::Prune() {
  std::vector<std::shared_ptr<PcmVoice>> closed;
  {
    std::lock_guard lock(mutex_);
    auto firstClosed =
        std::stable_partition(voices_.begin(), voices_.end(), [](const auto& voice) { return !voice->closed(); });
    // Moved out first, so the erase below destroys only empty pointers.
    closed.assign(std::make_move_iterator(firstClosed), std::make_move_iterator(voices_.end()));
    voices_.erase(firstClosed, voices_.end());
  }
  // `closed` frees its voices here, outside the lock.
}

std::size_t PcmVoiceMix::count() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

}  // namespace engine
