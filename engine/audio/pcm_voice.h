// A voice that plays samples as they are decoded (a video's sound): interleaved stereo float at the
// device's output rate, played in the order pushed, beside the cue-sheet players and outside the
// categories. The owner pushes on the main thread; the device takes the samples on its own schedule
// (the output's thread, or the silent device's clock). A voice that runs out plays nothing and keeps
// its place, so the next samples pushed follow on. Made by AudioDevice::OpenPcmVoice; thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace engine {

class PcmVoice {
 public:
  explicit PcmVoice(int rate) : rate_(rate) {}
  PcmVoice(const PcmVoice&) = delete;
  PcmVoice& operator=(const PcmVoice&) = delete;

  // Frames per second the device takes; what is pushed must be at this rate.
  int rate() const { return rate_; }

  // Appends whole frames (left, right, left, ...); an odd last sample is dropped, and so is everything
  // pushed after Close().
  void Push(std::span<const float> interleaved);
  std::int64_t QueuedFrames() const;
  // Frames the device has taken so far; a starved or paused voice takes none.
  std::int64_t FramesPlayed() const;
  // Drops what is queued (a stop, or a jump in the sound).
  void Clear();

  // At least 0; a NaN is 0.
  void SetVolume(float volume);
  float volume() const;
  // A paused voice takes nothing and keeps what is queued.
  void SetPaused(bool paused);
  bool paused() const;
  // Ends the voice: what is queued is dropped and the device lets go of it at its next update.
  void Close();
  bool closed() const;

  // The device's side: adds up to `frames` queued frames, times the volume, into `out` (interleaved
  // stereo), or only takes them when `out` is null. Returns the frames taken.
  std::int64_t Take(float* out, std::int64_t frames);

 private:
  const int rate_;
  mutable std::mutex mutex_;
  // A ring of queued samples: `size_` of them from `head_`, wrapping at the end of `ring_`.
  std::vector<float> ring_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::int64_t played_ = 0;
  float volume_ = 1.0f;
  bool paused_ = false;
  bool closed_ = false;
};

}  // namespace engine
