// The level's clock: every frame it turns the song's playback time into the three times the level
// reads (seconds that move lines and notes, synchronised seconds that touches are judged on, and chart
// beats). It starts the song after a 3 s lead-in, pauses and resumes it with a 3 s countdown, decides
// when the run is over and tells the mode controller once, and fades the music out from its volume. A
// song that cannot be loaded or decoded ends the run at once, so that the player is never left waiting
// on a level that cannot start. Notes past the clip's end are reached because the song clock runs on
// past the clip in silence (SongClock): they fall due on it as on the song, and the run then ends.
#pragma once

#include <optional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "gameplay/level/level_update_order.h"

namespace qylvane {

class AddressableAudioSource;
class LevelInformation;

class ProgressControl : public engine::Behaviour {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kClock;
  // Countdown of a start or resume, and the pre-delay of the scheduled start, in seconds.
  static constexpr double kCountdown = 3.0;
  // Stored setting read when the clock starts.
  static constexpr const char* kMusicVolumeKey = "musicVolume";

  engine::Ref<LevelInformation> levelInformation;
  engine::Ref<AddressableAudioSource> audioPlayer;
  // Template key of the crash effect; cleared after its one use.
  std::string crashEffect;
  engine::Ref<AddressableAudioSource> crashSound;

  bool prepareToPlay = true;
  bool prepared = false;
  bool isPlaying = true;
  // The earliest time since the scene loaded at which the scheduled start may be issued.
  float playOffset = 0.0f;

  // Pauses (false) or resumes after the countdown (true). Ignored when nothing would change or while a
  // start or resume is pending.
  void Play(bool play);

  // Conversions between beats and seconds on the running level's chart.
  float RealTimeToChartTime(double thisRealTime) const;
  float ChartTimeToRealTime(double thisNowTime) const;
  float RealTimeRangeToChartTime(double startTime, double endTime) const;
  float ChartTimeRageToRealTime(double startTime, double endTime) const;

  double nowTime() const { return _nowTime; }
  double offset() const { return _offset; }
  double pauseTime() const { return _pauseTime; }
  float leaveTime() const { return _leaveTime; }
  bool gameOver() const { return _gameOver; }

 protected:
  void Start() override;
  void Update() override;

 private:
  static float FrameDelta();
  bool SongFailed() const;
  void EndWithoutSong();
  bool NothingLeftToJudge() const;
  void End();

  double _offset = -100;
  double _nowTime = -3;
  double _resumeTime = 0;
  double _pauseTime = 0;
  float _leaveTime = 0;
  // The music's volume when the run ended: the fade runs from half of it down, so that full volume gives
  // the usual (2.5 - t) x 0.5 / 2.5 and a muted song stays muted.
  std::optional<float> _fadeFrom;
  bool _gameOver = false;
};

}  // namespace qylvane
