#include "core/audio/addressable_audio_source.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/app/frame_control.h"
#include "core/app/game_clock.h"
#include "engine/audio/audio_service.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace qylvane {

namespace {

constexpr const char* kSongKeyPrefix = "music.";
constexpr const char* kCueSheetExtension = ".ogg";

// Device times are whole milliseconds; the clock keeps seconds at single precision.
double MsToSeconds(std::int64_t milliseconds) {
  return static_cast<double>(static_cast<float>(milliseconds) / 1000.0f);
}

std::int64_t SecondsToMs(double seconds) { return static_cast<std::int64_t>(seconds * 1000.0); }

}  // namespace

std::string AddressableAudioSource::SongClipKey(std::string_view musicId) {
  return kSongKeyPrefix + std::string(musicId) + kCueSheetExtension;
}

engine::AudioDevice& AddressableAudioSource::Device() {
  return engine::Runtime::Current().Get<engine::AudioService>().Device();
}

void AddressableAudioSource::Awake() {
  // The low-latency voice pool is a phone-only renderer choice; the desktop device has one renderer.
  engine::AudioDevice& device = Device();
  player_ = device.CreatePlayer(useSyncedTimer);
  if (!category.empty()) device.SetCategory(player_, category);
  device.SetLoop(player_, clipLoop);
  device.SetStartTime(player_, SecondsToMs(startTime));
  device.SetVolume(player_, volume);
}

void AddressableAudioSource::Start() {
  if (clipKey.empty()) return;
  const std::string key = clipKey;
  StartClipLoad(key);
  clipKey = key;
  if (playOnAwake) Play();
}

void AddressableAudioSource::SetClip(const std::string& key) {
  if (key == clipKey) return;
  if (clipLoading_.IsRunning()) StopRoutine(clipLoading_);
  if (key.empty()) {
    Pause();
    return;
  }
  StartClipLoad(key);
  clipKey = key;
}

void AddressableAudioSource::SetVolume(float value) {
  volume = value;
  Device().SetVolume(player_, value);
  if (loadOver_) Device().UpdateAll(player_);
}

void AddressableAudioSource::SetLoop(bool loop) {
  clipLoop = loop;
  Device().SetLoop(player_, loop);
}

void AddressableAudioSource::SetStartTime(double seconds) {
  startTime = seconds;
  Device().SetStartTime(player_, SecondsToMs(seconds));
}

void AddressableAudioSource::UpdateAll() { Device().UpdateAll(player_); }

void AddressableAudioSource::StartClipLoad(const std::string& key) {
  clipLoading_ = StartRoutine(LoadClipRoutine(key), kClipLoadRoutine);
}

void AddressableAudioSource::ReleaseClip() {
  sheetFailed_ = false;
  if (!registeredSheet_.empty()) {
    Device().ReleaseCueSheet(registeredSheet_);
    registeredSheet_.clear();
  }
  clipFile_.reset();
  if (assetRef_) {
    assetRef_->Release();
    assetRef_.reset();
  }
  loadOver_ = false;
}

engine::Routine AddressableAudioSource::LoadClipRoutine(std::string key) {
  loadOver_ = false;
  StopRoutine(kPlayRoutine);
  if (assetRef_ || !registeredSheet_.empty()) {
    ReleaseClip();
    clipKey.clear();
  }
  if (key.empty()) co_return;

  std::shared_ptr<SheetRef> handle;
  AssetStore::Current().ReleaseAndGetNew<engine::CueSheetData>(nullptr, key, handle);
  assetRef_ = handle;
  // Waits are built as named locals: temporaries holding owning captures inside a co_await expression
  // are not destroyed reliably by every compiler we build with.
  while (!handle->Obj() && !handle->IsFailed()) {
    engine::WaitUntil prepared = handle->WaitForPrepare();
    co_await std::move(prepared);
  }
  // A failed sheet leaves loadOver false: plays wait, and callers read IsFailed.
  if (handle->IsFailed()) co_return;

  std::shared_ptr<engine::CueSheetData> sheet = handle->Obj();
  Device().RegisterCueSheet(*sheet);
  registeredSheet_ = sheet->name;
  co_await engine::WaitUntil(
      [this] { return Device().GetCueSheetStatus(registeredSheet_) != engine::CueSheetStatus::Loading; });
  // The device has logged why it could not decode the sheet; plays wait as for a failed asset, and
  // CannotPlay() tells the callers.
  if (!Device().IsCueSheetLoaded(sheet->name)) {
    sheetFailed_ = true;
    co_return;
  }

  if (auto cue = Device().FirstCue(sheet->name)) Device().SetCue(player_, *cue);
  clipFile_ = sheet;
  loadOver_ = true;

  if (!needClipLength) {
    clipLength_ = -1;
    co_return;
  }
  auto info = Device().FirstWaveformInfo(sheet->name);
  if (!info || info->samplingRate <= 0) {
    clipLength_ = 0;
  } else {
    clipLength_ = static_cast<float>(static_cast<double>(info->sampleCount) / info->samplingRate);
  }
}

void AddressableAudioSource::StartFadeInOrApplyVolume() {
  // A fade-in already running is fading up to the level set before it, not to the level it reached.
  const float target = fadeIn_.IsRunning() ? fadeInTarget_ : volume;
  if (fadeIn_.IsRunning()) StopRoutine(fadeIn_);
  fadeInTarget_ = target;
  if (fadeInTime != 0) {
    fadeIn_ = StartRoutine(FadeInRoutine(target), kFadeInRoutine);
  } else {
    SetVolume(target);
  }
}

void AddressableAudioSource::StopFadeIn() {
  if (!fadeIn_.IsRunning()) return;
  StopRoutine(fadeIn_);
  volume = fadeInTarget_;
}

void AddressableAudioSource::CancelPendingStarts() {
  StopRoutine(kPlayRoutine);
  StopRoutine(kScheduledPlayRoutine);
}

engine::PlaybackId AddressableAudioSource::StartOnePlayback() {
  // The player has one playback: a new play replaces the sound of the one before.
  if (Device().GetStatus(playback_) != engine::PlaybackStatus::Removed) Device().StopPlayback(playback_);
  return Device().Start(player_);
}

void AddressableAudioSource::Play() {
  if (clipKey.empty()) return;
  // A fade-out still running would lower and then stop the new playback; a start still waiting would
  // add a second one.
  StopRoutine(kFadeOutRoutine);
  CancelPendingStarts();
  StartRoutine(PlayRoutine(), kPlayRoutine);
}

engine::Routine AddressableAudioSource::PlayRoutine() {
  co_await engine::WaitUntil([this] { return loadOver_; });
  playback_ = StartOnePlayback();
  isPlaying_ = true;
  songClock_.StartPlain();
  StartFadeInOrApplyVolume();
}

void AddressableAudioSource::PlayScheduled(float playOffset, bool timeBeforePlay) {
  StopRoutine(kFadeOutRoutine);
  CancelPendingStarts();
  StartRoutine(ScheduledPlayRoutine(playOffset, timeBeforePlay), kScheduledPlayRoutine);
}

engine::Routine AddressableAudioSource::ScheduledPlayRoutine(float playOffset, bool timeBeforePlay) {
  // The count-in waits at `startTime` less the margin should the load outlast the offset: the sound
  // then starts at once, and the count goes on from there with it.
  if (timeBeforePlay) {
    songClock_.StartScheduled(startTime - (playOffset + kScheduleMargin), true, startTime - kScheduleMargin);
  } else {
    songClock_.StartScheduled(startTime, false);
  }
  engine::Time& clock = engine::Time::Current();
  const double startMoment = clock.timeSinceLevelLoad();

  bool waited = false;
  if (!loadOver_) {
    waited = true;
    co_await engine::WaitUntil([this] { return loadOver_; });
  }
  if (playOffset > kMaxPreDelay) {
    waited = true;
    co_await engine::WaitSeconds(playOffset - kMaxPreDelay);
  }
  double preDelay = waited ? playOffset + startMoment - clock.timeSinceLevelLoad() : playOffset;
  // A load that outlasted the offset leaves nothing to wait: start now rather than hand the device a
  // negative delay.
  const std::int64_t preDelayMs = SecondsToMs(std::max(preDelay, 0.0));
  Device().SetPreDelayTime(player_, preDelayMs);
  playback_ = StartOnePlayback();
  songClock_.SoundStarted();

  // The flag comes with the sound, the margin after it: what is left of the offset, not all of it
  // again.
  co_await engine::WaitSeconds(static_cast<double>(preDelayMs) / 1000.0 + kScheduleMargin);
  isPlaying_ = true;
  StartFadeInOrApplyVolume();
}

void AddressableAudioSource::Replay() {
  if (Device().GetStatus(playback_) != engine::PlaybackStatus::Removed) Device().StopPlayback(playback_);
  Play();
}

void AddressableAudioSource::Pause() {
  // A start still waiting (for the load or the offset) would otherwise begin the sound after the pause.
  CancelPendingStarts();
  if (fadeOutTime != 0) {
    StartRoutine(FadeOutRoutine(false), kFadeOutRoutine);
    return;
  }
  songClock_.Stop();
  if (!clipKey.empty()) {
    Device().Stop(player_);
    isPlaying_ = false;
  }
}

void AddressableAudioSource::Stop() {
  CancelPendingStarts();
  if (fadeOutTime != 0) {
    StartRoutine(FadeOutRoutine(true), kFadeOutRoutine);
    return;
  }
  songClock_.Stop();
  if (clipKey.empty()) return;
  Device().Stop(player_);
  isPlaying_ = false;
  ReleaseClip();
  clipKey.clear();
  if (killOnOver) engine::Destroy(&gameObject());
}

engine::Routine AddressableAudioSource::FadeInRoutine(float target) {
  float elapsed = 0;
  while (elapsed < fadeInTime) {
    SetVolume(elapsed / fadeInTime * target);
    co_await engine::NextFrame();
    elapsed += GameClock::Current().DeltaTime();
  }
  SetVolume(target);
}

engine::Routine AddressableAudioSource::FadeOutRoutine(bool release) {
  const float from = volume;
  // The field goes back to the level a running fade-in was heading for, so the next play is not quiet.
  StopFadeIn();
  float elapsed = 0;
  while (elapsed < fadeOutTime) {
    Device().SetVolume(player_, (1 - elapsed / fadeOutTime) * from);
    Device().UpdateAll(player_);
    co_await engine::NextFrame();
    elapsed += GameClock::Current().DeltaTime();
  }
  Device().SetVolume(player_, 0);
  Device().UpdateAll(player_);
  songClock_.Stop();
  if (clipKey.empty()) co_return;
  Device().Stop(player_);
  isPlaying_ = false;
  if (release && !killOnOver) {
    ReleaseClip();
    clipKey.clear();
  }
  if (killOnOver) {
    float waitedFor = 0;
    while (killTime > 0 && waitedFor < killTime) {
      co_await engine::NextFrame();
      waitedFor += GameClock::Current().DeltaTime();
    }
    engine::Destroy(&gameObject());
  }
}

void AddressableAudioSource::VolumeTo(float targetVolume, float transformTime) {
  if (rampHost_ && lastVolumeToHandle_.IsRunning()) rampHost_->StopRoutine(lastVolumeToHandle_);
  engine::Behaviour* host = GameClock::Current().host();
  if (!host) host = this;
  rampHost_ = host;
  lastVolumeToHandle_ = host->StartRoutine(VolumeRampRoutine(this, targetVolume, transformTime));
}

engine::Routine AddressableAudioSource::VolumeRampRoutine(engine::Ref<AddressableAudioSource> self, float target,
                                                          float transformTime) {
  if (!self) co_return;
  const float start = self->volume;
  float elapsed = 0;
  while (elapsed < transformTime) {
    self->SetVolume(start + std::clamp(elapsed / transformTime, 0.0f, 1.0f) * (target - start));
    co_await engine::NextFrame();
    if (!self) co_return;
    elapsed += GameClock::Current().DeltaTime();
  }
  self->SetVolume(target);
}

void AddressableAudioSource::Update() { UpdateSongClock(); }

void AddressableAudioSource::UpdateSongClock() {
  engine::AudioDevice& device = Device();
  const double delta = GameClock::Current().DeltaTime();
  auto playbackEnded = [&] { return device.GetStatus(playback_) == engine::PlaybackStatus::Removed; };
  if (!useSyncedTimer) {
    if (songClock_.run() == SongClock::Run::Stopped) {
      time_ = 0;
      return;
    }
    time_ = MsToSeconds(device.GetTime(playback_));
    if (playbackEnded()) {
      StopRoutine(kPlayRoutine);
      isPlaying_ = false;
      songClock_.Stop();
    }
    return;
  }

  if (!systemSyncedTimerSet_) {
    FrameControl::SetUseSyncedTimer(true);
    systemSyncedTimerSet_ = true;
  }
  time_ = songClock_.Advance({.delta = delta,
                              .playing = isPlaying_,
                              .plainTime = MsToSeconds(device.GetTime(playback_)),
                              .syncedTime = MsToSeconds(device.GetTimeSyncedWithAudio(playback_)),
                              .startTime = startTime});
  // A plain play runs on until stopped; a scheduled one ends with its playback.
  if (songClock_.run() == SongClock::Run::Scheduled && isPlaying_ && playbackEnded()) {
    StopRoutine(kPlayRoutine);
    isPlaying_ = false;
  }
}

void AddressableAudioSource::OnDestroy() {
  if (rampHost_ && rampHost_.Get() != this && lastVolumeToHandle_.IsRunning())
    rampHost_->StopRoutine(lastVolumeToHandle_);
  engine::AudioDevice& device = Device();
  // The player is this component's alone, whether or not a clip is still set.
  if (player_ != engine::PlayerId::None) {
    device.DisposePlayer(player_);
    player_ = engine::PlayerId::None;
  }
  ReleaseClip();
  if (systemSyncedTimerSet_) {
    FrameControl::SetUseSyncedTimer(false);
    systemSyncedTimerSet_ = false;
  }
}

}  // namespace qylvane
