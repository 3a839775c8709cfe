// The scene component that plays one cue sheet by asset key: it loads the sheet through the asset
// store, plays it on the audio device (plain or scheduled, with fades and volume ramps) and feeds the
// song clock (SongClock) that the level clock reads every frame: `time`, a smoothed song time steered
// towards the output, and `timeSynced`, the playback time synchronised with what the listener hears.
// Fades, ramps and the kill wait count the game clock (GameClock); ramps run on its host.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/assets/asset_store.h"
#include "core/audio/song_clock.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class AddressableAudioSource : public engine::Behaviour {
 public:
  enum class Status { Playing = 0, Paused = 1 };

  static constexpr const char* kPlayRoutine = "AudioSourcePlay";
  static constexpr const char* kScheduledPlayRoutine = "AudioSourcePlayScheduled";
  static constexpr const char* kFadeInRoutine = "FadeIn";
  static constexpr const char* kFadeOutRoutine = "FadeOut";
  static constexpr const char* kClipLoadRoutine = "AudioSourceLoadClip";
  // Taken off the count of a scheduled play and added to its wait, so that the song time reaches
  // `startTime` at about the moment `IsPlaying` is set.
  static constexpr double kScheduleMargin = 0.06;
  // The longest pre-delay handed to the device; longer offsets wait first.
  static constexpr double kMaxPreDelay = 9.99;

  // The asset key of a song's cue sheet: the content folder's prefix, the music id and the sheet's file
  // extension ("music.<musicId>.ogg", as the content pack names it).
  static std::string SongClipKey(std::string_view musicId);

  // Authored fields: set before the object is first active (the player is made then) or any time.
  std::string clipKey;  // read at Start; later changes go through SetClip
  double startTime = 0;
  bool clipLoop = false;
  float volume = 1;
  bool needClipLength = false;
  bool playOnAwake = false;
  float fadeInTime = 0;
  float fadeOutTime = 0;
  bool useSyncedTimer = false;
  // Kept for authored scenes: the low-latency voice pool is a choice of the phone build only.
  bool androidUseLowLatencyVoicePool = false;
  bool killOnOver = false;
  float killTime = 0;
  // The device category the sound plays in (MusicCategory::kName for songs); empty: the device's
  // default. Read when the player is made.
  std::string category;

  const std::string& Clip() const { return clipKey; }
  void SetClip(const std::string& key);
  float Volume() const { return volume; }
  void SetVolume(float value);
  bool Loop() const { return clipLoop; }
  void SetLoop(bool loop);
  double StartTime() const { return startTime; }
  void SetStartTime(double seconds);

  // The song clock (seconds).
  double time() const { return time_; }
  double timeSynced() const { return songClock_.timeSynced(); }

  bool loadOver() const { return loadOver_; }
  bool IsPlaying() const { return isPlaying_; }
  Status CurrentStatus() const { return isPlaying_ ? Status::Playing : Status::Paused; }
  // -1 when not measured, 0 when the waveform has no valid sampling rate.
  float ClipLength() const { return clipLength_; }
  std::shared_ptr<engine::CueSheetData> clipFile() const { return clipFile_; }
  bool systemSyncedTimerSet() const { return systemSyncedTimerSet_; }

  float LoadProgress() const { return assetRef_ ? assetRef_->LoadProgress() : 0.0f; }
  bool IsDone() const { return assetRef_ && assetRef_->IsDone(); }
  bool IsFailed() const { return assetRef_ && assetRef_->IsFailed(); }
  // The clip will never play: its asset failed, or the device could not decode the sheet. Plays wait
  // for ever then, so whoever waits for the song reads this.
  bool CannotPlay() const { return IsFailed() || sheetFailed_; }

  // For tests and diagnostics: the device's player and current playback.
  engine::PlayerId player() const { return player_; }
  engine::PlaybackId playback() const { return playback_; }

  void UpdateAll();
  // Plays from `StartTime` once the clip is loaded. A play, scheduled or not, replaces the one before
  // it, started or still waiting: the player has one playback.
  void Play();
  // Starts the sound `playOffset` seconds from now (at once when loading took longer), and sets
  // `IsPlaying` the schedule margin after the sound has begun. With `timeBeforePlay` the song time runs
  // up to `startTime` during the wait (a level's count-in); without, it holds at `startTime` (a resume).
  void PlayScheduled(float playOffset, bool timeBeforePlay);
  void Replay();
  // Both also stop a start still waiting for the load or the offset.
  void Pause();
  void Stop();
  // Ramps `Volume` to `targetVolume` over `transformTime` seconds on the game clock's host (the app
  // root), so that the ramp goes on while this object is inactive; on this component without a host. A
  // time of 0 sets the volume inside the call.
  void VolumeTo(float targetVolume, float transformTime);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using SheetRef = AssetStore::AssetRef<engine::CueSheetData>;

  static engine::AudioDevice& Device();
  engine::Routine LoadClipRoutine(std::string key);
  engine::Routine PlayRoutine();
  engine::Routine ScheduledPlayRoutine(float playOffset, bool timeBeforePlay);
  engine::Routine FadeInRoutine(float target);
  engine::Routine FadeOutRoutine(bool release);
  static engine::Routine VolumeRampRoutine(engine::Ref<AddressableAudioSource> self, float target, float transformTime);

  void StartClipLoad(const std::string& key);
  // Stops the play routines still waiting to start the sound.
  void CancelPendingStarts();
  // Stops this player's playback, if one still runs, and starts a new one.
  engine::PlaybackId StartOnePlayback();
  void StartFadeInOrApplyVolume();
  // Stops a running fade-in, putting `volume` back to the level it was fading up to.
  void StopFadeIn();
  void ReleaseClip();
  void UpdateSongClock();

  bool loadOver_ = false;
  // The device could not decode the registered sheet.
  bool sheetFailed_ = false;
  double time_ = 0;
  SongClock songClock_;
  bool isPlaying_ = false;
  bool systemSyncedTimerSet_ = false;
  float clipLength_ = -1;

  engine::PlayerId player_ = engine::PlayerId::None;
  engine::PlaybackId playback_ = engine::PlaybackId::None;
  std::shared_ptr<engine::CueSheetData> clipFile_;
  // The sheet name registered with the device by this component, so that it is released once.
  std::string registeredSheet_;
  std::shared_ptr<SheetRef> assetRef_;
  engine::RoutineHandle clipLoading_;
  engine::RoutineHandle fadeIn_;
  float fadeInTarget_ = 1;
  engine::Ref<engine::Behaviour> rampHost_;
  engine::RoutineHandle lastVolumeToHandle_;
};

}  // namespace qylvane
