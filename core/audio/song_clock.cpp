#include "core/audio/song_clock.h"

#include <algorithm>
#include <cmath>

namespace qylvane {

void SongClock::StartScheduled(double countFrom, bool countIn, std::optional<double> holdAt) {
  run_ = Run::Scheduled;
  counted_ = countFrom;
  counting_ = countIn;
  holdAt_ = holdAt;
  syncedAtStart_.reset();
  syncedAtFirstMove_.reset();
  smoothing_.reset();
}

double SongClock::Advance(const Frame& frame) {
  switch (run_) {
    case Run::Scheduled: return AdvanceScheduled(frame);
    case Run::Plain: return frame.plainTime;
    case Run::Stopped: break;
  }
  return frame.startTime;
}

double SongClock::AdvanceScheduled(const Frame& frame) {
  time_ = AdvanceScheduledTime(frame);
  return time_;
}

double SongClock::AdvanceScheduledTime(const Frame& frame) {
  const double delta = frame.delta;
  if (!frame.playing && syncedAtStart_) {
    // Played and over: the output has nothing more to say, so both times go on with the frames.
    timeSynced_ += delta;
    return time_ + delta;
  }
  timeSynced_ = frame.syncedTime;
  if (counting_) counted_ = holdAt_ ? std::max(counted_, std::min(counted_ + delta, *holdAt_)) : counted_ + delta;
  if (!frame.playing) return counted_;

  if (!syncedAtStart_) {
    // The first playing frame: a resume starts counting now, and the sound's start is one more step.
    counting_ = true;
    syncedAtStart_ = timeSynced_;
    counted_ += delta;
  } else if (!syncedAtFirstMove_ && std::abs(*syncedAtStart_ - timeSynced_) > kMoveEpsilon) {
    syncedAtFirstMove_ = timeSynced_;
  }
  if (!syncedAtFirstMove_ || std::abs(timeSynced_ - *syncedAtFirstMove_) < delta * kTrustAfterDeltas) return counted_;

  // Two stages: the target follows the output, the song time follows the target, each gently. The
  // song time starts from the count less this frame's delta, which its first step adds back.
  if (!smoothing_) smoothing_ = Smoothing{timeSynced_, counted_ - delta};
  Smoothing& s = *smoothing_;
  s.target = (s.target + delta + timeSynced_ * 0.5) / 1.5;
  s.time = (s.time + delta + s.target * 0.25) / 1.25;
  return s.time;
}

}  // namespace qylvane
