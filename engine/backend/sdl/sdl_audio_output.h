// The audio device on the desktop: an SDL2 output whose callback runs our own mixer. Sheets decode on
// a worker thread; the callback and the main thread share only the mixer, under one lock, and the
// main thread reads playback state from it once per Update(). Synchronised times count the frames
// handed to SDL minus the output latency (one device buffer), so they follow what the listener hears.
#pragma once

#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_categories.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_player_params.h"

namespace engine {

class SdlAudioOutput : public AudioDevice {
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

  void Update() override;

  void RegisterCueSheet(const CueSheetData& data) override;
  void ReleaseCueSheet(std::string_view name) override;
  CueSheetStatus GetCueSheetStatus(std::string_view name) const override;
  std::optional<CueId> FirstCue(std::string_view sheet) const override;
  std::optional<WaveformInfo> FirstWaveformInfo(std::string_view sheet) const override;

  PlayerId CreatePlayer(bool useSyncedTimer) override;
  void DisposePlayer(PlayerId player) override;
  void SetCue(PlayerId player, const CueId& cue) override;
  void SetStartTime(PlayerId player, std::int64_t milliseconds) override;
  void SetPreDelayTime(PlayerId player, std::int64_t milliseconds) override;
  void SetVolume(PlayerId player, float volume) override;
  void SetLoop(PlayerId player, bool loop) override;
  void SetCategory(PlayerId player, std::string_view category) override;
  PlaybackId Start(PlayerId player) override;
  void UpdateAll(PlayerId player) override;
  void Stop(PlayerId player) override;

  PlaybackStatus GetStatus(PlaybackId playback) const override;
  std::int64_t GetTime(PlaybackId playback) const override;
  std::int64_t GetTimeSyncedWithAudio(PlaybackId playback) const override;
  void StopPlayback(PlaybackId playback) override;

  void SetCategoryVolume(std::string_view category, float volume) override;
  float CategoryVolume(std::string_view category) const override;
  void SetCategoryLowpass(std::string_view category, float amount) override;
  float CategoryLowpass(std::string_view category) const override;

  int OutputLatencyMs() const override;

 private:
  struct Sheet {
    int registrations = 0;
    CueSheetStatus status = CueSheetStatus::Loading;
    std::future<DecodedWaveform::Result> pending;
    std::shared_ptr<const DecodedWaveform> waveform;
  };
  struct Playback {
    PlayerId player = PlayerId::None;
    bool synced = false;
    std::int64_t startMs = 0;
    PlaybackStatus status = PlaybackStatus::Preparing;
    std::int64_t timeMs = 0;
    std::int64_t syncedMs = 0;
  };

  static void Callback(void* self, std::uint8_t* stream, int length);
  AudioPlayerParams* FindPlayer(PlayerId player);
  void RemoveVoice(PlaybackId id, Playback& playback);
  void FinishLoads();
  void ReadVoices();
  std::int64_t FramesToMs(std::int64_t frames) const;

  int rate_;
  int bufferFrames_;
  std::vector<AudioMixer::VoiceState> voiceStates_;  // ReadVoices' buffer, reused every frame
  std::uint32_t device_ = 0;  // SDL_AudioDeviceID
  bool subsystemStarted_ = false;
  int latencyFrames_;

  // Shared with the callback thread; everything else below is main thread only.
  std::mutex mixerMutex_;
  AudioMixer mixer_;

  std::int64_t framesHanded_ = 0;
  std::map<std::string, Sheet, std::less<>> sheets_;
  // Decodes of sheets released before they finished; kept so that no release waits on a decode.
  std::list<std::future<DecodedWaveform::Result>> abandoned_;
  std::unordered_map<std::uint32_t, AudioPlayerParams> players_;
  std::unordered_map<std::uint32_t, Playback> playbacks_;
  AudioCategories categories_;
  std::uint32_t nextPlayer_ = 1;
  std::uint32_t nextPlayback_ = 1;
};

}  // namespace engine
