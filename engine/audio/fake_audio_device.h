// The audio device of tests: nothing is heard, time is a clock the test advances, cue sheets load after
// a scripted delay or fail, and the output latency is a setting. Every playback's parameters stay
// readable so that tests can check what the game asked for.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_categories.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_player_params.h"

namespace engine {

class FakeAudioDevice : public AudioDevice {
 public:
  struct CueSheetScript {
    // Seconds of the device clock from registration until the sheet reads Loaded (or Failed) in an
    // Update(); 0 = the next Update().
    double loadDelay = 0;
    bool fail = false;
    // Without it the waveform is read from the sheet's bytes, and bytes that are no sound file fail.
    std::optional<WaveformInfo> waveform;
  };

  struct FakePlayback {
    PlayerId player = PlayerId::None;
    PlaybackStatus status = PlaybackStatus::Preparing;
    AudioPlayerParams params;  // as at Start, volume and loop as last applied
    double startedAt = 0;      // device clock at Start
    double endedAt = -1;       // device clock when removed; -1 while not removed
    std::int64_t lengthMs = 0;
  };

  void ScriptCueSheet(std::string name, CueSheetScript script);

  // The device clock, in seconds; only the test moves it.
  void AdvanceClock(double seconds);
  double Clock() const { return clock_; }
  void SetOutputLatencyMs(int milliseconds) { latencyMs_ = milliseconds; }

  // Inspection for tests; nullptr when unknown.
  const FakePlayback* FindPlayback(PlaybackId playback) const;
  const AudioPlayerParams* FindPlayer(PlayerId player) const;
  int CueSheetRegistrations(std::string_view name) const;
  int StartCount() const { return startCount_; }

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

  int OutputLatencyMs() const override { return latencyMs_; }

 private:
  struct Sheet {
    int registrations = 0;
    CueSheetStatus status = CueSheetStatus::Loading;
    double readyAt = 0;
    bool fail = false;
    std::string error;
    WaveformInfo waveform;
  };

  AudioPlayerParams* MutablePlayer(PlayerId player);
  // Seconds of the playback that have been played at the device clock `at`.
  double PlayedSeconds(const FakePlayback& playback, double at) const;
  std::int64_t PositionMs(const FakePlayback& playback, double played) const;
  void Remove(FakePlayback& playback);

  double clock_ = 0;
  int latencyMs_ = 0;
  int startCount_ = 0;
  std::map<std::string, CueSheetScript, std::less<>> scripts_;
  std::map<std::string, Sheet, std::less<>> sheets_;
  std::unordered_map<std::uint32_t, AudioPlayerParams> players_;
  std::unordered_map<std::uint32_t, FakePlayback> playbacks_;
  // By player: the entry its first playback takes, made with the player.
  std::unordered_map<std::uint32_t, FakePlayback> spareEntries_;
  AudioCategories categories_;
  std::uint32_t nextPlayer_ = 1;
  std::uint32_t nextPlayback_ = 1;
};

}  // namespace engine
