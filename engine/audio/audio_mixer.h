// The mixer behind the SDL output: sums the running voices, grouped by category (volume and low-pass
// per category), into interleaved stereo float. It counts every frame it hands out, which is its clock,
// places a voice's first frame at the output frame its start was asked for (anywhere inside a block),
// and keeps, per voice, the output frame at which it became audible, which is what synchronised times
// are measured from. Not locked itself: the output holds its lock around every call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_categories.h"
#include "engine/audio/decoded_waveform.h"

namespace engine {

class AudioMixer {
 public:
  struct VoiceStart {
    std::uint32_t id = 0;
    std::shared_ptr<const DecodedWaveform> waveform;
    // The frame of the waveform to start from.
    std::int64_t startFrame = 0;
    // Silence before the voice, counted from `at`, or from the next block without it.
    std::int64_t preDelayFrames = 0;
    // When the start was asked for, in seconds on the mixer's clock (frames handed / rate): the voice's
    // first frame goes out at output frame round(at * rate) + preDelayFrames, wherever that falls in a
    // block. A frame already handed out starts it at once, at the next block.
    std::optional<double> at;
    // Placed instead where the voice `alignTo` (an id, 0 for none) mixes frame `alignFrame` of its
    // waveform, plus the pre-delay, while that voice is known, placed and not looping.
    std::uint32_t alignTo = 0;
    std::int64_t alignFrame = 0;
    float volume = 1.0f;
    bool loop = false;
    std::string category;
  };

  struct VoiceState {
    std::uint32_t id = 0;
    // Output frame index of the voice's first audible frame; -1 while it is still in its pre-delay.
    std::int64_t audibleFrom = -1;
    // Frames of the waveform mixed so far, loops included.
    std::int64_t framesPlayed = 0;
    bool finished = false;
  };

  explicit AudioMixer(int rate) : rate_(rate) {}

  int rate() const { return rate_; }
  void AddVoice(VoiceStart start);
  void SetVoiceParams(std::uint32_t id, float volume, bool loop);
  // The voice is gone at once; nothing of it is mixed afterwards.
  void RemoveVoice(std::uint32_t id);
  void SetCategory(const std::string& name, AudioCategories::Settings settings);

  void Mix(float* out, int frames);
  std::int64_t FramesHanded() const { return framesHanded_; }

  // The state of every voice; finished voices are reported once and then forgotten.
  std::vector<VoiceState> Collect();
  // The same into `out` (cleared first), so a caller reading every frame reuses one buffer.
  void Collect(std::vector<VoiceState>& out);

 private:
  struct Voice {
    VoiceStart start;
    std::int64_t position = 0;
    // Output frame of the first audible frame as asked; -1 until known (a start without `at` is
    // placed by the first block that mixes it).
    std::int64_t audibleAt = -1;
    VoiceState state;
  };
  struct Bus {
    AudioCategories::Settings settings;
    float filterState[2] = {0, 0};
  };

  void MixVoice(Voice& voice, float* bus, int frames);
  void ApplyBus(Bus& bus, float* samples, int frames) const;

  int rate_;
  std::int64_t framesHanded_ = 0;
  std::vector<Voice> voices_;
  std::map<std::string, Bus> buses_;
  std::vector<float> scratch_;
};

}  // namespace engine
