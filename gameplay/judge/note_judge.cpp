/*
 * Judges a chart's notes frame by frame and reports the results through `sink_`. Begin loads the
 * notes, whose indexes then serve as ids in the waiting lists. Update moves due notes from
 * `notAdmitted_` to `tapWaiting_` or `dragWaiting_`, matches them, then misses what is too late. A
 * hit hold passes to StartHold and is from then on advanced by StepHolds, which works with the
 * time the last Update stored, so Update has to run before it.
 */
#include "gameplay/judge/note_judge.h"

#include <algorithm>
#include <cmath>

#include "gameplay/chart/note.h"

namespace qylvane {

using InLevel::Note;

// Returns the combo units inside challenge time: a hold counts 2, as its head and tail are judged
// apart, so two taps and a hold give 4. The notes must come in order of `realTime`, since Admit
// stops at the first one not yet due.
int NoteJudge::Begin(std::vector<Note> notes, const JudgeData& windows,
                     const std::vector<InLevel::ChallengeTime>& challengeTimes) {
  notes_ = std::move(notes);
  notAdmitted_.clear();
  for (size_t i = 0; i < notes_.size(); ++i) notAdmitted_.push_back(static_cast<int>(i));
  int comboUnits = 0;
  for (const InLevel::ChallengeTime& stretch : challengeTimes) {
    for (size_t i = 0; i < notes_.size(); ++i) {
      NoteJudge::Note& n = notes_[i];
      // A note inside two overlapping stretches is counted once.
      if (n.inChallengeTime || !stretch.IsNoteIncluded(n.time)) continue;
      n.inChallengeTime = true;
      comboUnits += n.type == InLevel::Note::kHold ? 2 : 1;
      sink_.NoteChanged(static_cast<int>(i));
    }
  }
  judgeTime_ = windows.judgeTime;
  maxPerfectJudgeTimeInChallengeTime_ = windows.maxPerfectJudgeTimeInChallengeTime;
  normalPerfectJudgeTimeInChallengeTime_ = windows.normalPerfectJudgeTimeInChallengeTime;
  badTime_ = windows.badTime;
  begun_ = true;
  return comboUnits;
}

void NoteJudge::Update(const Frame& frame, const std::vector<LowLevelTouch>& touches) {
  frame_ = frame;
  nowTime_ = frame.nowTime;
  // Admission comes first so that a note can be hit in the frame it becomes due; misses come last
  // so that a touch in this frame still counts.
  Admit();
  if (autoPlay) {
    AutoPlayTaps();
  } else {
    MatchTouches(touches);
  }
  CatchDrags(touches);
  MissTaps();
  MissDrags();
}

void NoteJudge::Admit() {
  size_t walked = 0;
  std::vector<int>& staying = staying_;
  staying.clear();
  for (; walked < notAdmitted_.size(); ++walked) {
    const int id = notAdmitted_[walked];
    const NoteJudge::Note& n = notes_[id];
    if (n.realTime > nowTime_ + badTime_) break;
    if (n.type == InLevel::Note::kDrag) {
      // Drags are taken later than the others, and the walk goes on past them.
      if (n.realTime > nowTime_ + normalPerfectJudgeTimeInChallengeTime_) {
        staying.push_back(id);
      } else {
        dragWaiting_.push_back(id);
      }
    } else if (n.type == InLevel::Note::kTap || n.type == InLevel::Note::kHold) {
      tapWaiting_.push_back(id);
    }
    // Any other type is dropped.
  }
  // When only waiting drags were walked the list is unchanged; rewriting it would move the whole rest of
  // the chart on every frame a drag waits.
  if (walked == 0 || staying.size() == walked) return;
  // Deferred drags go back in front, which keeps the time order. At time 10 with limits 0.2 and
  // 0.18, a drag at 10.19 stays and a tap at 10.195 is admitted.
  notAdmitted_.erase(notAdmitted_.begin(), notAdmitted_.begin() + static_cast<std::ptrdiff_t>(walked));
  notAdmitted_.insert(notAdmitted_.begin(), staying.begin(), staying.end());
}

void NoteJudge::AutoPlayTaps() {
  for (size_t i = 0; i < tapWaiting_.size();) {
    const int id = tapWaiting_[i];
    NoteJudge::Note& n = notes_[id];
    if (!(n.realTime < nowTime_)) {
      ++i;
      continue;
    }
    // `i` is not advanced after an erase, as the next note moves into its place.
    tapWaiting_.erase(tapWaiting_.begin() + static_cast<std::ptrdiff_t>(i));
    // Auto play marks every challenge-time note, whatever the scene's setting.
    const bool max = n.inChallengeTime;
    sink_.Judge(max ? JudgeType::QylTimeMaxPerfect : JudgeType::Perfect, nowTime_ - n.realTime);
    sink_.HitEffect(id, max ? Effect::MaxPerfectHit : Effect::Hit);
    sink_.Sound(kTapSound, n.realTime);
    if (n.type == InLevel::Note::kHold) {
      StartHold(id, {});
    } else {
      n.destroyed = true;
      sink_.NoteDestroyed(id);
    }
  }
}

void NoteJudge::MatchTouches(const std::vector<LowLevelTouch>& touches) {
  for (const LowLevelTouch& touch : touches) {
    if (tapWaiting_.empty()) break;
    if (!touch.began) continue;
    MatchTouch(touch, touches);
  }
}

// Needs a non-empty `tapWaiting_`. Only the earliest group of simultaneous notes is open to a
// touch; in it the nearest in x wins, at any distance, and a tie goes to the earlier entry. A
// touch outside the time window leaves the note waiting for another try.
bool NoteJudge::MatchTouch(const LowLevelTouch& touch, const std::vector<LowLevelTouch>& touches) {
  // The front group: notes at the front's time.
  size_t groupEnd = 1;
  while (groupEnd < tapWaiting_.size() &&
         std::abs(notes_[tapWaiting_[groupEnd]].realTime - notes_[tapWaiting_[groupEnd - 1]].realTime) <= kSameTime)
    ++groupEnd;
  std::vector<int> groupHolds;
  for (size_t i = 0; i < groupEnd; ++i)
    if (notes_[tapWaiting_[i]].type == InLevel::Note::kHold) groupHolds.push_back(tapWaiting_[i]);

  // Pixels become scene units centred on 0: x 1500 of 2000 with a scene 10 wide gives 10 * (0.75 -
  // 0.5) = 2.5.
  const float touchX =
      frame_.screenWidth > 0 ? frame_.sceneWidth * (touch.screenPosition.x / frame_.screenWidth - 0.5f) : 0.0f;
  size_t target = 0;
  float best = 0.0f;
  for (size_t i = 0; i < groupEnd; ++i) {
    const float distance = std::abs(sink_.NoteX(tapWaiting_[i]) - touchX);
    if (i == 0 || distance < best) {
      best = distance;
      target = i;
    }
  }
  const int id = tapWaiting_[target];
  NoteJudge::Note& n = notes_[id];

  // Moves the touch's start onto the judging clock: now 20.00, real time 100.00 and start 99.97
  // give 19.97, so the wait until this poll does not count as lateness.
  touchSystemTime_ = static_cast<double>(nowTime_) - frame_.realtimeSinceStartup + touch.startTime;
  const double d = std::abs(static_cast<double>(n.realTime) - touchSystemTime_);
  // Reported from the frame's time, while the window test uses the touch's own.
  const float timing = nowTime_ - n.realTime;

  auto hit = [&](JudgeType type, Effect effect, bool reportFirst) {
    if (reportFirst) sink_.Judge(type, timing);
    // A hit on one note of the group puts its finger on each hold of the group, even one still
    // waiting for its own hit.
    for (int hold : groupHolds) AddFinger(hold, touch.touchId);
    sink_.HitEffect(id, effect);
    sink_.Sound(kTapSound, touchSystemTime_);
    if (!reportFirst) sink_.Judge(type, timing);
  };

  bool isHit = true;
  if (ChallengeJudged(n)) {
    // With windows of 0.05 and 0.11, a touch 0.08 before the note is an early perfect.
    if (d <= maxPerfectJudgeTimeInChallengeTime_) {
      hit(JudgeType::QylTimeMaxPerfect, Effect::MaxPerfectHit, true);
    } else if (d <= normalPerfectJudgeTimeInChallengeTime_) {
      const bool touchFirst = static_cast<double>(n.realTime) - touchSystemTime_ >= 0;
      hit(touchFirst ? JudgeType::QylTimeEarlyPerfect : JudgeType::QylTimeLatePerfect, Effect::Hit, false);
    } else {
      isHit = false;
    }
  } else if (d <= judgeTime_) {
    hit(JudgeType::Perfect, Effect::Hit, false);
  } else {
    isHit = false;
  }

  if (!isHit) {
    if (instantiateBadHit) {
      sink_.BadHitEffect(touch);
      sink_.Judge(JudgeType::Bad, kBadTiming);
    }
    return false;
  }
  tapWaiting_.erase(tapWaiting_.begin() + static_cast<std::ptrdiff_t>(target));
  if (n.type == InLevel::Note::kHold) {
    AddFinger(id, touch.touchId);
    StartHold(id, touches);
  } else {
    n.destroyed = true;
    sink_.NoteDestroyed(id);
  }
  return true;
}

void NoteJudge::AddFinger(int note, int touchId) {
  notes_[note].fingerIds.push_back(touchId);
  sink_.NoteChanged(note);
}

void NoteJudge::CatchDrags(const std::vector<LowLevelTouch>& touches) {
  if (dragWaiting_.empty()) return;
  if (autoPlay || !touches.empty()) {
    for (int id : dragWaiting_) {
      if (notes_[id].missed) continue;
      notes_[id].missed = true;
      sink_.NoteChanged(id);
    }
  }
  for (size_t i = 0; i < dragWaiting_.size();) {
    const int id = dragWaiting_[i];
    NoteJudge::Note& n = notes_[id];
    if (!(n.missed && n.realTime <= nowTime_)) {
      ++i;
      continue;
    }
    const bool max = ChallengeJudged(n);
    sink_.Judge(max ? JudgeType::QylTimeMaxPerfect : JudgeType::Perfect, kUntimed);
    sink_.HitEffect(id, max ? Effect::MaxPerfectHit : Effect::Hit);
    sink_.Sound(kDragSound, n.realTime);
    n.destroyed = true;
    sink_.NoteDestroyed(id);
    dragWaiting_.erase(dragWaiting_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void NoteJudge::MissTaps() {
  for (size_t i = 0; i < tapWaiting_.size();) {
    const int id = tapWaiting_[i];
    NoteJudge::Note& n = notes_[id];
    // The wide limit applies to all; ordinary notes also have `judgeTime_`, for example 0.09
    // instead of 0.11 s.
    const bool late = n.realTime < nowTime_ - normalPerfectJudgeTimeInChallengeTime_ ||
                      (!ChallengeJudged(n) && n.realTime < nowTime_ - judgeTime_);
    if (!late) {
      ++i;
      continue;
    }
    // A hold that was not hit has no tracker to judge its tail, so both its misses are reported
    // here.
    if (n.type == InLevel::Note::kHold) {
      sink_.Judge(MissType(n), kMissTiming);  // the tail
    } else {
      sink_.RendererEvent(id, kMissEvent);
    }
    sink_.MissEffect(sink_.NoteX(id));
    sink_.Judge(MissType(n), kMissTiming);
    n.missed = true;
    sink_.NoteChanged(id);
    tapWaiting_.erase(tapWaiting_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Runs after CatchDrags, which has already removed the marked drags whose time has come, so the
// ones found here were not caught.
void NoteJudge::MissDrags() {
  for (size_t i = 0; i < dragWaiting_.size();) {
    const int id = dragWaiting_[i];
    NoteJudge::Note& n = notes_[id];
    if (!(n.realTime < nowTime_ - normalPerfectJudgeTimeInChallengeTime_)) {
      ++i;
      continue;
    }
    sink_.Judge(MissType(n), kUntimed);
    sink_.RendererEvent(id, kMissEvent);
    sink_.MissEffect(sink_.NoteX(id));
    dragWaiting_.erase(dragWaiting_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void NoteJudge::StartHold(int note, const std::vector<LowLevelTouch>& touches) {
  HoldTracker tracker;
  tracker.note = note;
  // Counted before the first step, because RunHold takes the count back if a long frame has
  // already passed both the start window and the hold's end.
  ++holdOnJudgeCount_;
  sink_.HoldTrackingChanged(1);
  tracker.startWindow = notes_[note].inChallengeTime ? normalPerfectJudgeTimeInChallengeTime_ : judgeTime_;
  // Like a routine's first step, it runs inside the call that starts it.
  if (RunHold(tracker, frame_.isPlaying, touches)) startedThisFrame_.push_back(tracker);
}

// Holds started since the last call join after the others have stepped, so they are not stepped a
// second time here.
void NoteJudge::StepHolds(bool isPlaying, const std::vector<LowLevelTouch>& touches) {
  std::erase_if(holds_, [&](HoldTracker& tracker) { return !RunHold(tracker, isPlaying, touches); });
  holds_.insert(holds_.end(), startedThisFrame_.begin(), startedThisFrame_.end());
  startedThisFrame_.clear();
}

// A routine written as a state machine: leaving the switch goes on to the next state within the
// same call, `return true` waits for the next step and `return false` discards the tracker.
bool NoteJudge::RunHold(HoldTracker& tracker, bool isPlaying, const std::vector<LowLevelTouch>& touches) {
  using State = HoldTracker::State;
  NoteJudge::Note& n = notes_[tracker.note];
  const int id = tracker.note;
  for (;;) {
    switch (tracker.state) {
      case State::Gathering:
        // Until the start window closes, new touches may join and lifted ones are not yet dropped:
        // a hold at 10.0 with a window of 0.09 gathers until 10.09.
        if (nowTime_ <= n.realTime + tracker.startWindow) {
          if (!autoPlay) {
            for (const LowLevelTouch& touch : touches) {
              if (!touch.began) continue;
              if (std::find(n.fingerIds.begin(), n.fingerIds.end(), touch.touchId) != n.fingerIds.end()) continue;
              AddFinger(id, touch.touchId);
            }
          }
          return true;
        }
        tracker.state = State::Holding;
        break;
      case State::Holding:
        if (!n.missed && nowTime_ <= n.holdEndRealTime) {
          tracker.state = State::AfterWait;
          return true;
        }
        tracker.state = State::Ending;
        break;
      case State::AfterWait: {
        // The state is kept during a pause, so lifted fingers are looked for only once play goes
        // on.
        if (!isPlaying) return true;
        tracker.state = State::Holding;
        if (autoPlay) break;
        const size_t before = n.fingerIds.size();
        std::erase_if(n.fingerIds, [&](int finger) {
          return std::none_of(touches.begin(), touches.end(),
                              [&](const LowLevelTouch& t) { return t.touchId == finger; });
        });
        if (n.fingerIds.size() != before) sink_.NoteChanged(id);
        if (!n.fingerIds.empty()) break;
        // No finger is left, so the remaining time decides. Beyond the scaled window the hold is
        // missed, and the loop reports that in this same step; a challenge hold released closer to
        // its end finishes at once, and the narrow window tells early from max.
        const float remaining = n.holdEndRealTime - nowTime_;
        if (ChallengeJudged(n)) {
          if (remaining > normalPerfectJudgeTimeInChallengeTime_ * kReleaseTolerance) {
            n.missed = true;
            sink_.NoteChanged(id);
          } else {
            tracker.early = remaining > maxPerfectJudgeTimeInChallengeTime_ * kReleaseTolerance;
            tracker.state = State::Ending;
          }
        } else if (remaining > judgeTime_ * kReleaseTolerance) {
          n.missed = true;
          sink_.NoteChanged(id);
        }
        // Otherwise an ordinary hold goes on without fingers until its end.
        break;
      }
      case State::Ending:
        // The head was judged at the hit, so a single judgement for the tail remains.
        if (n.missed) {
          sink_.Judge(MissType(n), kMissTiming);
          sink_.MissEffect(sink_.NoteX(id));
          --holdOnJudgeCount_;
          sink_.HoldTrackingChanged(-1);
          tracker.state = State::Done;
          return false;
        }
        tracker.state = State::TailWait;
        break;
      case State::TailWait:
        if (nowTime_ < n.realTime) return true;
        if (ChallengeJudged(n) && !tracker.early) {
          sink_.Judge(JudgeType::QylTimeMaxPerfect, kUntimed);
          sink_.HitEffect(id, Effect::MaxPerfectHit);
        } else {
          sink_.Judge(ChallengeJudged(n) ? JudgeType::QylTimeEarlyPerfect : JudgeType::Perfect, kUntimed);
          sink_.HitEffect(id, Effect::Hit);
        }
        --holdOnJudgeCount_;
        sink_.HoldTrackingChanged(-1);
        tracker.state = State::Done;
        return false;
      case State::Done: return false;
    }
  }
}

}  // namespace qylvane
