// The song time of one audio player on the synchronised timer, advanced once per frame. A scheduled
// play counts frame deltas from its start (the count-in), holds that count until the output's
// synchronised time has visibly moved, and then hands over to a two-stage smoothing of the synchronised
// time, so that the output's coarse steps never show as jitter. While a scheduled play runs neither
// time ever goes back: the count waits at its hold until the sound is started, and once the playback
// has ended both times run on from where they were on the frame clock, in silence, so that a level
// whose notes lie past the clip's end still reaches them. A plain play reads the playback's own time; a
// stopped clock reads the player's start time. Plain data: the player feeds it what the device reports,
// and tests script those readings.
#pragma once

#include <optional>

namespace qylvane {

class SongClock {
 public:
  enum class Run {
    Stopped,    // nothing requested, or paused or stopped since
    Plain,      // a plain play: the playback's plain time is the song time
    Scheduled,  // a scheduled play: counted, then smoothed
  };

  // What the player knows in one frame, times in seconds.
  struct Frame {
    double delta = 0;       // the game's frame delta
    bool playing = false;   // the sound is heard, as of the start of this update
    double plainTime = 0;   // the playback's time
    double syncedTime = 0;  // the playback's time synchronised with the audio output
    double startTime = 0;   // the player's start position, the song time while stopped
  };

  Run run() const { return run_; }
  // The synchronised time last read, by a scheduled play's frame; it keeps its value otherwise.
  double timeSynced() const { return timeSynced_; }

  void StartPlain() { run_ = Run::Plain; }
  // Starts the count from `countFrom`. With `countIn` the count runs at once (a level's lead-in);
  // without, it waits for the first playing frame (a resume holds at its start time until then). Until
  // SoundStarted() the count rises no higher than `holdAt`: a load that outlasts the offset must not
  // leave the count ahead of a sound that has not begun.
  void StartScheduled(double countFrom, bool countIn, std::optional<double> holdAt = std::nullopt);
  // The device has been told to start the sound: the count runs free from here.
  void SoundStarted() { holdAt_.reset(); }
  void Stop() { run_ = Run::Stopped; }

  // The song time of this frame.
  double Advance(const Frame& frame);

 private:
  // The count-in ends once the synchronised time has moved this share of a frame delta past its first
  // change: from then on the output is trusted.
  static constexpr double kTrustAfterDeltas = 0.5;
  // A change of the synchronised time below this is no movement.
  static constexpr double kMoveEpsilon = 0.000001;

  struct Smoothing {
    double target;  // follows the synchronised time
    double time;    // follows the target: the song time
  };

  double AdvanceScheduled(const Frame& frame);
  double AdvanceScheduledTime(const Frame& frame);

  Run run_ = Run::Stopped;
  // The frame-integrated time of a scheduled play.
  double counted_ = 0;
  bool counting_ = false;
  std::optional<double> holdAt_;
  // The song time last given, from which an ended playback's time runs on.
  double time_ = 0;
  double timeSynced_ = 0;
  // The synchronised time in the first playing frame, and at its first change after that.
  std::optional<double> syncedAtStart_;
  std::optional<double> syncedAtFirstMove_;
  std::optional<Smoothing> smoothing_;
};

}  // namespace qylvane
