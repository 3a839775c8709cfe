/*
 * Queues interleaved stereo samples in a ring that Push fills and Take drains, both under the
 * voice's mutex. Push writes at `head_ + size_`; Take reads from `head_` and moves it on. Both
 * change `size_` by even counts, so the ring holds whole frames. Clear and Close only reset the
 * two indices, which keeps the storage and the count of frames played.
 */
#include "engine/audio/pcm_voice.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PcmVoice::Push(std::span<const float> interleaved) {
  // Clearing the lowest bit rounds down to whole frames: 7 samples become 6.
  const std::size_t count = interleaved.size() & ~std::size_t{1};
  if (count == 0) return;
  std::lock_guard lock(mutex_);
  if (closed_) return;
  if (size_ + count > ring_.size()) {
    // Grown on the pushing side only, so the device's thread never allocates.
    std::vector<float> grown(std::max(ring_.size() * 2, size_ + count));
    // Unrolls the ring so that the oldest sample lands at index 0, where `head_` is then set.
    for (std::size_t i = 0; i < size_; ++i) grown[i] = ring_[(head_ + i) % ring_.size()];
    ring_ = std::move(grown);
    head_ = 0;
  }
  std::size_t at = (head_ + size_) % ring_.size();
  for (std::size_t i = 0; i < count; ++i) {
    ring_[at] = interleaved[i];
    if (++at == ring_.size()) at = 0;
  }
  size_ += count;
}

std::int64_t PcmVoice::QueuedFrames() const {
  std::lock_guard lock(mutex_);
  return static_cast<std::int64_t>(size_ / 2);
}

std::int64_t PcmVoice::FramesPlayed() const {
  std::lock_guard lock(mutex_);
  return played_;
}

void PcmVoice::Clear() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  size_ = 0;
}

void PcmVoice::SetVolume(float volume) {
  std::lock_guard lock(mutex_);
  volume_ = std::isnan(volume) ? 0.0f : std::max(volume, 0.0f);
}

float PcmVoice::volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

void PcmVoice::SetPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool PcmVoice::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void PcmVoice::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  head_ = 0;
  size_ = 0;
}

bool PcmVoice::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::int64_t PcmVoice::Take(float* out, std::int64_t frames) {
  std::lock_guard lock(mutex_);
  if (paused_ || closed_ || frames <= 0) return 0;
  const std::int64_t taken = std::min<std::int64_t>(frames, static_cast<std::int64_t>(size_ / 2));
  const std::size_t samples = static_cast<std::size_t>(taken) * 2;
  if (out) {
    std::size_t at = head_;
    for (std::size_t i = 0; i < samples; ++i) {
      // Added, not assigned, so that several voices can share one buffer.
      out[i] += ring_[at] * volume_;
      if (++at == ring_.size()) at = 0;
    }
  }
  // A voice that never got samples has an empty ring, and the modulo would divide by zero.
  if (samples > 0) head_ = (head_ + samples) % ring_.size();
  size_ -= samples;
  played_ += taken;
  return taken;
}

}  // namespace engine
