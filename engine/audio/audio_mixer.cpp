/*
 * Mixes voices into interleaved stereo blocks, summing them by category so that the low-pass and
 * volume work on a category as a whole. `framesHanded_`, the frames given out so far, is the
 * common timeline; a voice's `audibleAt` is a frame on it, and a negative value means not placed
 * yet. Mix moves the timeline on after each block, and Collect reports the voices before it drops
 * the finished ones. Nothing here locks, so calls must not overlap.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

void AudioMixer::AddVoice(VoiceStart start) {
  Voice voice;
  voice.position = std::max<std::int64_t>(start.startFrame, 0);
  voice.state.id = start.id;
  if (start.at) {
    voice.audibleAt = std::llround(*start.at * rate_) + std::max<std::int64_t>(start.preDelayFrames, 0);
  }
  if (start.alignTo != 0) {
    for (const Voice& reference : voices_) {
      if (reference.state.id != start.alignTo) continue;
      // A reference that is not placed, loops or has finished leaves the start as it was set
      // above.
      if (reference.audibleAt >= 0 && !reference.start.loop && !reference.state.finished) {
        // The waveform frame the reference began with went out at its audibleAt.
        const std::int64_t firstFrame = reference.position - reference.state.framesPlayed;
        // With `audibleAt` 1000, position 700 and 500 frames played, the reference began at
        // waveform frame 200; aligning to frame 900 gives 1000 + 700 = 1700. This holds only while
        // the position has not wrapped.
        const std::int64_t moment = reference.audibleAt + (start.alignFrame - firstFrame);
        // A moment already handed out is mixed from the next block on.
        voice.audibleAt = std::max<std::int64_t>(moment + std::max<std::int64_t>(start.preDelayFrames, 0), 0);
      }
      break;
    }
  }
  if (!start.waveform || voice.position >= start.waveform->Frames()) {
    // Nothing to play (an empty sheet, or a start beyond the end even when looping).
    voice.state.finished = true;
  }
  voice.start = std::move(start);
  // Mix reaches voices by walking the buses, so a category without one would stay silent.
  buses_.try_emplace(voice.start.category);
  voices_.push_back(std::move(voice));
}

void AudioMixer::SetVoiceParams(std::uint32_t id, float volume, bool loop) {
  for (auto& voice : voices_) {
    if (voice.state.id == id) {
      voice.start.volume = volume;
      voice.start.loop = loop;
    }
  }
}

void AudioMixer::RemoveVoice(std::uint32_t id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.state.id == id; });
}

void AudioMixer::SetCategory(const std::string& name, AudioCategories::Settings settings) {
  // Only the settings change; the filter state stays, so the sound runs on without a jump in the
  // filter.
  buses_[name].settings = settings;
}

void AudioMixer::Mix(float* out, int frames) {
  const size_t count = static_cast<size_t>(frames) * 2;
  std::fill(out, out + count, 0.0f);
  scratch_.resize(count);
  for (auto& [name, bus] : buses_) {
    bool any = false;
    std::fill(scratch_.begin(), scratch_.end(), 0.0f);
    for (auto& voice : voices_) {
      if (voice.start.category != name || voice.state.finished) continue;
      MixVoice(voice, scratch_.data(), frames);
      any = true;
    }
    if (!any) continue;
    ApplyBus(bus, scratch_.data(), frames);
    for (size_t i = 0; i < count; ++i) out[i] += scratch_[i];
  }
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  framesHanded_ += frames;
}

void AudioMixer::MixVoice(Voice& voice, float* bus, int frames) {
  const DecodedWaveform& wave = *voice.start.waveform;
  const std::int64_t length = wave.Frames();
  if (voice.audibleAt < 0) voice.audibleAt = framesHanded_ + std::max<std::int64_t>(voice.start.preDelayFrames, 0);
  // Silent up to the asked frame; one asked for a frame already handed out starts at once.
  int at = static_cast<int>(std::clamp<std::int64_t>(voice.audibleAt - framesHanded_, 0, frames));
  if (at < frames && voice.state.audibleFrom < 0) voice.state.audibleFrom = framesHanded_ + at;
  const float volume = voice.start.volume;
  while (at < frames) {
    if (voice.position >= length) {
      if (!voice.start.loop || length == 0) {
        voice.state.finished = true;
        return;
      }
      voice.position = 0;
    }
    // Copies up to the end of the block or of the waveform, whichever is nearer. At offset 100 of
    // 512, with 100 frames left, it mixes 100; a looping voice then wraps and fills the other 312.
    std::int64_t n = std::min<std::int64_t>(frames - at, length - voice.position);
    const float* src = wave.samples.data() + voice.position * 2;
    float* dst = bus + static_cast<std::ptrdiff_t>(at) * 2;
    for (std::int64_t i = 0; i < n * 2; ++i) dst[i] += src[i] * volume;
    voice.position += n;
    voice.state.framesPlayed += n;
    at += static_cast<int>(n);
  }
  // Marks a voice that ends exactly with the block now, rather than one block later.
  if (voice.position >= length && !voice.start.loop) voice.state.finished = true;
}

void AudioMixer::ApplyBus(Bus& bus, float* samples, int frames) const {
  const float volume = bus.settings.volume;
  const float amount = bus.settings.lowpass;
  if (amount < 1.0f) {
    // One-pole low-pass; the cut-off runs from 20 Hz (0) to 20 kHz (just below 1) on a log scale.
    const double cutoff = 20.0 * std::pow(1000.0, static_cast<double>(amount));
    const float a = static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate_));
    for (int i = 0; i < frames; ++i) {
      for (int c = 0; c < 2; ++c) {
        float& y = bus.filterState[c];
        y += a * (samples[i * 2 + c] - y);
        samples[i * 2 + c] = y;
      }
    }
  } else if (frames > 0) {
    // Follow the signal while open, so that closing the filter later starts without a click.
    bus.filterState[0] = samples[(frames - 1) * 2];
    bus.filterState[1] = samples[(frames - 1) * 2 + 1];
  }
  // Applied after the filter, so `filterState` follows the signal before volume and a volume
  // change does not disturb it.
  if (volume != 1.0f) {
    for (int i = 0; i < frames * 2; ++i) samples[i] *= volume;
  }
}

std::vector<AudioMixer::VoiceState> AudioMixer::Collect() {
  std::vector<VoiceState> states;
  Collect(states);
  return states;
}

void AudioMixer::Collect(std::vector<VoiceState>& out) {
  out.clear();
  out.reserve(voices_.size());
  // States are copied before the erase, so a finished voice appears in one last report.
  for (const auto& voice : voices_) out.push_back(voice.state);
  std::erase_if(voices_, [](const Voice& v) { return v.state.finished; });
}

}  // namespace engine
