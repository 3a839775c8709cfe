/*
 * Advances the level's time once per frame and carries the run from lead-in to end. Update waits
 * for the loaded level and a readable clip length, refreshes the times, issues a pending start,
 * counts down and only then tests for the end. Play merely sets flags that later Updates act on. A
 * normal end and a failed song share _gameOver, so LevelOver is called at most once.
 */
#include "gameplay/level/progress_control.h"

#include "core/app/game_clock.h"
#include "core/audio/addressable_audio_source.h"
#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_control.h"

namespace qylvane {

namespace {
constexpr float kFadeTime = 1.5f;
}  // namespace

float ProgressControl::FrameDelta() { return GameClock::Current().DeltaTime(); }

void ProgressControl::Start() {
  if (audioPlayer) audioPlayer->SetVolume(SaveManagement::Current().LoadFloat(kMusicVolumeKey, 1.0f));
}

void ProgressControl::Play(bool play) {
  // prepareToPlay is true from construction, so a pause during the first lead-in is ignored as
  // well.
  if (play == isPlaying || prepareToPlay) return;
  if (!play) {
    isPlaying = false;
    if (audioPlayer) audioPlayer->Pause();
    return;
  }
  prepareToPlay = true;
  prepared = false;
  // Adding _offset back gives the position in the clip: with an offset of 0.2 and _nowTime at
  // 10.0, the song resumes from 10.2.
  _pauseTime = _nowTime + _offset;
}

bool ProgressControl::SongFailed() const {
  // A sheet that failed to load or to decode, or one whose length cannot be read, would keep the clock
  // waiting for ever.
  return audioPlayer->CannotPlay() || (audioPlayer->loadOver() && audioPlayer->ClipLength() == 0.0f);
}

void ProgressControl::EndWithoutSong() {
  // Update comes back here each frame while the song counts as failed; this keeps the log entry
  // and the hand-over single.
  if (_gameOver) return;
  engine::Log::Error("The song '" + audioPlayer->Clip() + "' cannot be played; the level ends");
  LevelInformation& info = *levelInformation;
  info.songFailed = true;
  info.levelOver = true;
  _gameOver = true;
  if (InLevelControl* handOver = InLevelControl::Instance(); handOver && handOver->LevelOver) handOver->LevelOver();
}

bool ProgressControl::NothingLeftToJudge() const {
  const NoteJudgeControl* judge = levelInformation->noteJudgeControl.Get();
  // Without a judge nothing can be pending, so the level can still end.
  return !judge || judge->NothingLeftToJudge();
}

void ProgressControl::Update() {
  if (!levelInformation || !audioPlayer || !levelInformation->loadOver) return;
  LevelInformation& info = *levelInformation;
  if (SongFailed()) {
    EndWithoutSong();
    return;
  }
  if (audioPlayer->ClipLength() <= 0.000001f) return;
  // The initial -100 means the offset has not been read yet; it must be in place before any time
  // is derived from it.
  if (_offset < -99) _offset = info.offset;

  const float delta = FrameDelta();
  // Once the level is over, time runs on by frame delta, independent of the fading song. While
  // paused neither branch runs and the times keep their last values.
  if (info.levelOver) {
    _nowTime += delta;
    info.nowRealTime = info.nowSyncedTime = static_cast<float>(_nowTime);
    info.nowTime = RealTimeToChartTime(_nowTime);
  } else if (isPlaying) {
    _nowTime = audioPlayer->time() - _offset;
    info.nowRealTime = static_cast<float>(_nowTime);
    info.nowSyncedTime = static_cast<float>(audioPlayer->timeSynced() - _offset);
    info.nowTime = RealTimeToChartTime(_nowTime);
  }

  if (prepareToPlay && !prepared && engine::Time::Current().timeSinceLevelLoad() > playOffset) {
    audioPlayer->SetStartTime(_pauseTime);
    // isPlaying is still true for the first start and false for a resume, where the times stay
    // frozen until the countdown ends.
    audioPlayer->PlayScheduled(static_cast<float>(kCountdown), isPlaying);
    prepared = true;
  }

  if (prepareToPlay) {
    if (_resumeTime < kCountdown) _resumeTime += delta;
    // The countdown ends only once the start is issued: ending it first would leave the scheduled
    // start, which waits for a pending start, never issued, and the song would never play.
    if (_resumeTime >= kCountdown && prepared) {
      prepareToPlay = false;
      isPlaying = true;
      _resumeTime = 0;
    }
  }

  // The sum is the clip position again, so a 120 s clip counts as finished just after 119.9 s.
  const bool timeUp = static_cast<float>(_offset + _nowTime) > audioPlayer->ClipLength() - 0.1f;
  if (!(timeUp || info.levelOver)) return;
  // A crash ends the run at once; otherwise even a set levelOver waits for the remaining notes.
  if (!info.crashed && !NothingLeftToJudge()) return;
  End();

  _leaveTime += delta;
  if (AddressableAudioSource* music = info.audioSource.Get()) {
    // From the music's own volume, so that music the player turned down or off is never raised.
    if (!_fadeFrom) _fadeFrom = music->Volume();
    // With a starting volume of 0.8 the fade begins near 0.4, reaches 0.16 at 1.5 s and is then
    // cut to 0.
    music->SetVolume(_leaveTime <= kFadeTime ? *_fadeFrom * (2.5f - _leaveTime) * 0.5f / 2.5f : 0.0f);
  }
}

void ProgressControl::End() {
  LevelInformation& info = *levelInformation;
  info.levelOver = true;
  // End runs every frame during the fade; clearing the key keeps the effect and its sound from
  // repeating.
  if (!crashEffect.empty() && info.crashed) {
    engine::Templates::Current().Instantiate(crashEffect);
    if (crashSound) crashSound->Play();
    crashEffect.clear();
  }
  if (_gameOver) return;
  _gameOver = true;
  if (InLevelControl* handOver = InLevelControl::Instance(); handOver && handOver->LevelOver) handOver->LevelOver();
}

float ProgressControl::RealTimeToChartTime(double thisRealTime) const {
  return InLevel::ChartTime::RealTimeToChartTime(levelInformation->chart, thisRealTime);
}
float ProgressControl::ChartTimeToRealTime(double thisNowTime) const {
  return InLevel::ChartTime::ChartTimeToRealTime(levelInformation->chart, thisNowTime);
}
float ProgressControl::RealTimeRangeToChartTime(double startTime, double endTime) const {
  return InLevel::ChartTime::RealTimeRangeToChartTime(levelInformation->chart, startTime, endTime);
}
float ProgressControl::ChartTimeRageToRealTime(double startTime, double endTime) const {
  return InLevel::ChartTime::ChartTimeRageToRealTime(levelInformation->chart, startTime, endTime);
}

}  // namespace qylvane
