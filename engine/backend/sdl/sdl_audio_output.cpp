/*
 * Plays sound through an SDL audio device, whose callback mixes the cue-sheet voices and then the
 * PCM voices into each buffer. Starts, stops and volume changes are booked in `players_` and
 * passed to `mixer_` under `mixerMutex_`, which the callback takes too. Sheets decode in tasks of
 * their own. Update collects the finished ones, then turns the mixer's frame counts into the times
 * and states that playbacks report; Start places new sounds by the device time estimated there.
 */
#include "engine/backend/sdl/sdl_audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

SdlAudioOutput::SdlAudioOutput(Options options)
    : rate_(options.rate),
      bufferFrames_(options.bufferFrames),
      latencyFrames_(options.bufferFrames),
      mixer_(options.rate),
      pcmVoices_(options.rate) {}

SdlAudioOutput::~SdlAudioOutput() {
  // The callback uses this object's mixer and voices, so the device must close before the members
  // are destroyed.
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::Open() {
  if (device_ != 0) return true;
  // The flag outlives a failed device opening, so a second Open does not start the subsystem again
  // and the destructor quits it once.
  if (!subsystemStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Error(std::string("Audio output could not start: ") + SDL_GetError());
      return false;
    }
    subsystemStarted_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(bufferFrames_);
  want.callback = [](void* self, Uint8* stream, int length) { Callback(self, stream, length); };
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the hardware's format, so the mixer's rate is the stream's.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Log::Error(std::string("Audio output could not open: ") + SDL_GetError());
    return false;
  }
  latencyFrames_ = have.samples;
  // SDL opens a device paused; the callback runs from here on.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int length) {
  auto* output = static_cast<SdlAudioOutput*>(self);
  // A stereo float frame is 8 bytes, so 4096 bytes are 512 frames.
  const int frames = length / static_cast<int>(sizeof(float) * 2);
  {
    std::lock_guard lock(output->mixerMutex_);
    output->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
    // Stamped under the same lock as the mix, so ReadVoices gets a frame count and a time that
    // belong together.
    output->lastBufferAt_ = std::chrono::steady_clock::now();
  }
  // MixInto adds to what the buffer holds and clamps the sum, so it has to follow the mixer. It
  // uses its own lock, not the mixer's.
  output->pcmVoices_.MixInto(reinterpret_cast<float*>(stream), frames);
}

// Rounds down: 512 frames at 48000 are 10 ms.
std::int64_t SdlAudioOutput::FramesToMs(std::int64_t frames) const { return frames * 1000 / rate_; }

int SdlAudioOutput::OutputLatencyMs() const { return static_cast<int>(FramesToMs(LatencyFrames())); }

void SdlAudioOutput::Update() {
  FinishLoads();
  ReadVoices();
  pcmVoices_.Prune();
}

void SdlAudioOutput::FinishLoads() {
  using namespace std::chrono_literals;
  for (auto it = decoding_.begin(); it != decoding_.end();) {
    // A wait of zero only polls, so a long decode does not hold up the frame.
    if (it->second.wait_for(0s) != std::future_status::ready) {
      ++it;
      continue;
    }
    Result<std::shared_ptr<const DecodedWaveform>> result = it->second.get();
    if (result) {
      // Reads the info before the next line moves the waveform out of the result.
      sheets_.Loaded(it->first, (*result)->info);
      waveforms_[it->first] = std::move(result).value();
    } else {
      sheets_.Failed(it->first, result.error());
    }
    it = decoding_.erase(it);
  }
  abandoned_.remove_if([](auto& f) { return f.wait_for(0s) == std::future_status::ready; });
}

void SdlAudioOutput::ReadVoices() {
  std::vector<AudioMixer::VoiceState>& states = voiceStates_;
  std::chrono::steady_clock::time_point lastBufferAt;
  {
    std::lock_guard lock(mixerMutex_);
    mixer_.Collect(states);
    framesHanded_ = mixer_.FramesHanded();
    lastBufferAt = lastBufferAt_;
  }
  // The device plays on between buffers; a late buffer holds it at one buffer past the last.
  double since = 0;
  // Before the first buffer there is no time stamp to count from.
  if (framesHanded_ > 0) {
    since = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastBufferAt).count() * rate_;
    // At 48000 with a latency of 512 frames, 5 ms after a buffer adds 240 frames, while 20 ms
    // would add 960 and is held at 512.
    since = std::clamp(since, 0.0, static_cast<double>(latencyFrames_));
  }
  // The maximum keeps the estimated device time from running backwards between updates.
  frameDeviceTime_ = std::max(frameDeviceTime_, static_cast<double>(framesHanded_) + since);
  const auto deviceFrame = static_cast<std::int64_t>(frameDeviceTime_);
  for (const auto& state : states) {
    Playback* playback = players_.Find(PlaybackId{state.id});
    // The mixer's states may still name a playback already removed here; skipping it keeps its
    // status from returning to Playing.
    if (!playback || playback->status == PlaybackStatus::Removed) continue;
    playback->status = state.finished ? PlaybackStatus::Removed : PlaybackStatus::Playing;
    std::int64_t heard = 0;
    if (state.audibleFrom >= 0) {
      // At device frame 10000 with a latency of 512, a voice audible from 9000 has been heard for
      // 488 frames, and never for more than it has played. A negative `audibleFrom` leaves this at
      // 0.
      heard = std::clamp<std::int64_t>(deviceFrame - LatencyFrames() - state.audibleFrom, 0, state.framesPlayed);
    }
    AudioPlayerBook<>::SetPlayed(*playback, FramesToMs(state.framesPlayed), FramesToMs(heard));
  }
}

void SdlAudioOutput::RegisterCueSheet(const CueSheetData& data) {
  if (!sheets_.Register(data.name)) return;
  // Captures the bytes and the rate instead of `data` or `this`, since the task can outlast both
  // this call and the sheet's registration.
  decoding_[data.name] = std::async(
      std::launch::async, [bytes = data.bytes, rate = rate_] { return DecodedWaveform::Decode(bytes, rate); });
}

void SdlAudioOutput::ReleaseCueSheet(std::string_view name) {
  if (!sheets_.Release(name)) return;
  if (auto it = decoding_.find(name); it != decoding_.end()) {
    // Destroying a future from `std::async` waits for its task, so an unfinished decode is parked
    // here until FinishLoads finds it ready.
    abandoned_.push_back(std::move(it->second));
    decoding_.erase(it);
  }
  // Playbacks of the sheet keep its samples alive until they end.
  if (auto it = waveforms_.find(name); it != waveforms_.end()) waveforms_.erase(it);
}

void SdlAudioOutput::DisposePlayer(PlayerId player) {
  players_.DisposePlayer(player, [this](PlaybackId id, Playback&) { RemoveVoice(id); });
}

PlaybackId SdlAudioOutput::Start(PlayerId player) {
  auto [id, playback] = players_.Start(player);
  if (!playback) return id;
  const AudioPlayerParams& params = playback->params;
  if (!sheets_.CanPlay(params.cue)) {
    AudioPlayerBook<>::Refuse(*playback);
    return id;
  }
  AudioMixer::VoiceStart voice;
  voice.id = static_cast<std::uint32_t>(id);
  // Unchecked: it relies on CanPlay above and on FinishLoads storing the samples in the same step
  // that marks the sheet loaded.
  voice.waveform = waveforms_.find(params.cue->sheet)->second;
  // 1500 ms at 48000 become frame 72000.
  voice.startFrame = params.startTimeMs * rate_ / 1000;
  voice.preDelayFrames = params.preDelayMs * rate_ / 1000;
  // Where this frame is on the device: a start asked for now is heard as far after the frame's
  // synchronised times as every other sound, wherever the frame falls between buffers.
  voice.at = frameDeviceTime_ / rate_;
  if (params.alignTo != PlaybackId::None) {
    voice.alignTo = static_cast<std::uint32_t>(params.alignTo);
    voice.alignFrame = static_cast<std::int64_t>(std::llround(params.alignPosition * rate_));
  }
  voice.volume = params.volume;
  voice.loop = params.loop;
  voice.category = params.category;
  AudioCategories::Settings settings = categories_.Get(params.category);
  std::lock_guard lock(mixerMutex_);
  // The category goes in before the voice and under the same lock, so the voice's first buffer is
  // already mixed with the right settings.
  mixer_.SetCategory(params.category, settings);
  mixer_.AddVoice(std::move(voice));
  return id;
}

void SdlAudioOutput::UpdateAll(PlayerId player) {
  // Held over the whole walk, so that one buffer gets all of the player's changes together.
  std::lock_guard lock(mixerMutex_);
  players_.UpdateAll(player, [this](PlaybackId id, const Playback& playback) {
    mixer_.SetVoiceParams(static_cast<std::uint32_t>(id), playback.params.volume, playback.params.loop);
  });
}

void SdlAudioOutput::RemoveVoice(PlaybackId id) {
  // Locks for each voice, so callers must not already hold `mixerMutex_`.
  std::lock_guard lock(mixerMutex_);
  mixer_.RemoveVoice(static_cast<std::uint32_t>(id));
}

void SdlAudioOutput::Stop(PlayerId player) {
  players_.RemoveAll(player, [this](PlaybackId id, Playback&) { RemoveVoice(id); });
}

void SdlAudioOutput::StopPlayback(PlaybackId playback) {
  players_.Remove(playback, [this](PlaybackId id, Playback&) { RemoveVoice(id); });
}

void SdlAudioOutput::CategoryChanged(std::string_view category) {
  std::lock_guard lock(mixerMutex_);
  // Passes on what `categories_` holds now, so the new setting must be stored there first.
  mixer_.SetCategory(std::string(category), categories_.Get(category));
}

}  // namespace engine
