// The audio device on the desktop: an SDL2 output whose callback runs our own mixer. Sheets decode on
// a worker thread; the callback and the main thread share only the mixer, under one lock, and the
// main thread reads playback state from it once per Update(). Each Update() also takes the frame's
// device time: the frames handed to SDL by its last buffer plus the real time since (at most one
// buffer), so it runs on between buffers. Synchronised times are that device time minus the output
// latency, one and a half device buffers: what they were on average when they moved only with the
// buffers (one buffer behind the frames handed, held until the next), so levels keep their timing,
// now without the buffer's jitter. A playback started in the frame has its first sample placed at
// the frame's device time, not at the next buffer's start.
// Players, playbacks, sheets and categories are kept as every device keeps them (BookedAudioDevice).
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/booked_audio_device.h"
#include "engine/audio/pcm_voice_mix.h"

namespace engine {

class SdlAudioOutput : public BookedAudioDevice<> {
 public:
  struct Options {
    int rate = 48000;
    int bufferFrames = 1024;
  };

  SdlAudioOutput() : SdlAudioOutput(Options{}) {}
  explicit SdlAudioOutput(Options options);
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens SDL's default output and starts the callback. False (logged) when SDL has no usable output;
  // the device then still takes every call, and nothing plays or advances.
  bool Open();
  bool IsOpen() const { return device_ != 0; }
  int OutputRate() const { return rate_; }
  // Frames handed to SDL as of the last Update().
  std::int64_t FramesHanded() const { return framesHanded_; }
  // The device time of the last Update(), in output frames (see above): never less than FramesHanded(),
  // never more than a buffer beyond it, and never decreasing.
  double FrameDeviceTime() const { return frameDeviceTime_; }

  void Update() override;

  void RegisterCueSheet(const CueSheetData& data) override;
  void ReleaseCueSheet(std::string_view name) override;
  void DisposePlayer(PlayerId player) override;
  PlaybackId Start(PlayerId player) override;
  void UpdateAll(PlayerId player) override;
  void Stop(PlayerId player) override;
  void StopPlayback(PlaybackId playback) override;

  int OutputLatencyMs() const override;

  std::shared_ptr<PcmVoice> OpenPcmVoice() override { return pcmVoices_.Open(); }

 private:
  // The mixer holds each playback's voice; the book keeps nothing beside it.
  using Playback = AudioPlayerBook<>::Playback;

  static void Callback(void* self, std::uint8_t* stream, int length);
  void RemoveVoice(PlaybackId id);
  void FinishLoads();
  void ReadVoices();
  std::int64_t FramesToMs(std::int64_t frames) const;
  std::int64_t LatencyFrames() const { return latencyFrames_ + latencyFrames_ / 2; }
  // The mixer mixes each category as the categories now hold it.
  void CategoryChanged(std::string_view category) override;

  int rate_;
  int bufferFrames_;
  std::vector<AudioMixer::VoiceState> voiceStates_;  // ReadVoices' buffer, reused every frame
  std::uint32_t device_ = 0;                         // SDL_AudioDeviceID
  bool subsystemStarted_ = false;
  // The device's buffer as SDL opened it; the output latency is one and a half of it.
  int latencyFrames_;

  // Shared with the callback thread; everything else below is main thread only.
  std::mutex mixerMutex_;
  AudioMixer mixer_;
  // When the callback last handed a buffer (none yet: the epoch).
  std::chrono::steady_clock::time_point lastBufferAt_{};
  // Mixed after the players' sound; it has a lock of its own.
  PcmVoiceMix pcmVoices_;

  std::int64_t framesHanded_ = 0;
  double frameDeviceTime_ = 0;
  std::map<std::string, std::future<Result<std::shared_ptr<const DecodedWaveform>>>, std::less<>> decoding_;
  // Decodes of sheets released before they finished; kept so that no release waits on a decode.
  std::list<std::future<Result<std::shared_ptr<const DecodedWaveform>>>> abandoned_;
  // The samples of loaded sheets; playbacks keep them alive past a release until they end.
  std::map<std::string, std::shared_ptr<const DecodedWaveform>, std::less<>> waveforms_;
};

}  // namespace engine
