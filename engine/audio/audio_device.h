// The audio device the game plays through: cue sheets registered from their bytes, players that start
// playbacks of a sheet's cue with a start position, pre-delay, volume and loop, playback status and
// times (plain, and synchronised with what the listener hears), and named categories with a volume and
// a low-pass control, and voices fed with decoded samples. All calls are made on the main thread;
// status changes arrive in Update().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/cue_sheet_data.h"
#include "engine/audio/pcm_voice.h"

namespace engine {

enum class PlayerId : std::uint32_t { None = 0 };
enum class PlaybackId : std::uint32_t { None = 0 };

enum class PlaybackStatus { Preparing, Playing, Removed };

enum class CueSheetStatus { None, Loading, Loaded, Failed };

// A cue of a registered sheet. A sheet is one audio file, so it has one cue, index 0.
struct CueId {
  std::string sheet;
  int index = 0;
  bool operator==(const CueId&) const = default;
};

// The sample count and sampling rate of a sheet's first waveform, as stored in the file.
struct WaveformInfo {
  std::int64_t sampleCount = 0;
  int samplingRate = 0;
  bool operator==(const WaveformInfo&) const = default;
};

class AudioDevice {
 public:
  // What the synchronised time reads on a player made without the synchronised timer.
  static constexpr std::int64_t kNoSyncedTime = -1;

  virtual ~AudioDevice() = default;

  // Once per frame: finished loads become Loaded or Failed, playbacks move on to Playing or Removed,
  // and the times read until the next call are taken.
  virtual void Update() = 0;

  // Registration is counted per name: a sheet registered twice stays until released twice. Loading
  // completes in a later Update(), never inside the call.
  virtual void RegisterCueSheet(const CueSheetData& data) = 0;
  virtual void ReleaseCueSheet(std::string_view name) = 0;
  virtual CueSheetStatus GetCueSheetStatus(std::string_view name) const = 0;
  bool IsCueSheetLoaded(std::string_view name) const { return GetCueSheetStatus(name) == CueSheetStatus::Loaded; }
  // Empty until the sheet is loaded.
  virtual std::optional<CueId> FirstCue(std::string_view sheet) const = 0;
  virtual std::optional<WaveformInfo> FirstWaveformInfo(std::string_view sheet) const = 0;

  // Players hold the parameters of the next Start(); UpdateAll() applies volume and loop to the
  // playbacks already running.
  virtual PlayerId CreatePlayer(bool useSyncedTimer) = 0;
  // Stops the player's playbacks and forgets the player.
  virtual void DisposePlayer(PlayerId player) = 0;
  virtual void SetCue(PlayerId player, const CueId& cue) = 0;
  virtual void SetStartTime(PlayerId player, std::int64_t milliseconds) = 0;
  virtual void SetPreDelayTime(PlayerId player, std::int64_t milliseconds) = 0;
  virtual void SetVolume(PlayerId player, float volume) = 0;
  virtual void SetLoop(PlayerId player, bool loop) = 0;
  virtual void SetCategory(PlayerId player, std::string_view category) = 0;
  // The player's starts are placed where `reference` (a playback of any player) plays `position`
  // seconds into its cue, plus the pre-delay: a sound then belongs to a moment of another sound (a hit
  // to the song's sample of the touch) rather than to the frame that starts it. A moment the output has
  // already played out starts the sound at once; without a reference (None, unknown, ended, looping)
  // starts are placed as usual. Holds for every later start until set again.
  virtual void SetStartAlignment(PlayerId player, PlaybackId reference, double position) = 0;
  // A playback of the player's cue. Without a loaded cue the playback is refused (logged) and reads
  // Removed at once.
  virtual PlaybackId Start(PlayerId player) = 0;
  virtual void UpdateAll(PlayerId player) = 0;
  // Stops every playback of the player; they read Removed at once.
  virtual void Stop(PlayerId player) = 0;

  // An unknown playback reads Removed with times 0. Times are the position in the cue in ms: the start
  // time plus what has been played (loops keep counting); they stay at the start time during the
  // pre-delay and hold their last value once the playback is removed.
  virtual PlaybackStatus GetStatus(PlaybackId playback) const = 0;
  // What the device has played.
  virtual std::int64_t GetTime(PlaybackId playback) const = 0;
  // What the listener has heard: played minus the output latency. kNoSyncedTime without the
  // synchronised timer.
  virtual std::int64_t GetTimeSyncedWithAudio(PlaybackId playback) const = 0;
  virtual void StopPlayback(PlaybackId playback) = 0;

  // Categories exist from their first mention; volume 1 and low-pass 1 (open) until set. Both apply
  // at once to every sound of the category.
  virtual void SetCategoryVolume(std::string_view category, float volume) = 0;
  virtual float CategoryVolume(std::string_view category) const = 0;
  // 1 leaves the sound as it is; lower values cut more of the high frequencies, 0 the most.
  virtual void SetCategoryLowpass(std::string_view category, float amount) = 0;
  virtual float CategoryLowpass(std::string_view category) const = 0;

  virtual int OutputLatencyMs() const = 0;

  // A voice that plays the samples its owner pushes (a video's sound) at the device's rate, until the
  // owner closes it; see PcmVoice.
  virtual std::shared_ptr<PcmVoice> OpenPcmVoice() = 0;
};

}  // namespace engine
