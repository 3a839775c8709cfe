// The rules of note judgement without the scene: given the notes in judge order, the windows, and each
// frame's synchronised time and touches, it admits notes as their time approaches, matches new touches
// to the nearest waiting note, tracks held holds, catches drags and misses what is late, and reports
// every judgement, effect and sound to a sink synchronously, in the order the rules give them. The level
// scene's NoteJudgeControl feeds it; tests drive it from tables.
#pragma once

#include <vector>

#include "gameplay/chart/challenge_time.h"
#include "gameplay/judge/judge_data.h"
#include "gameplay/judge/judge_type.h"
#include "gameplay/judge/low_level_touch.h"

namespace qylvane {

class NoteJudge {
 public:
  // Sound ring of hits on taps and hold heads, and of drags.
  static constexpr int kTapSound = 0;
  static constexpr int kDragSound = 1;
  // Renderer event of a note's miss animation.
  static constexpr int kMissEvent = 0;
  // Timing of judgements without timing, of misses and of bad touches.
  static constexpr float kUntimed = -2.0f;
  static constexpr float kMissTiming = 1.0f;
  static constexpr float kBadTiming = -1.0f;
  // Notes within this of each other (seconds) are one group for a touch.
  static constexpr float kSameTime = 0.000001f;
  // How much earlier than its end a hold may be let go.
  static constexpr float kReleaseTolerance = 1.6f;

  // One note as the judge keeps it; the ids handed to the sink are positions in the list given to Begin.
  struct Note {
    int type = 0;
    // Beats, for the challenge-time test.
    float time = 0.0f;
    // Seconds on the synchronised level clock.
    float realTime = 0.0f;
    float holdEndRealTime = 0.0f;
    bool inChallengeTime = false;
    // Taps and holds: missed (for holds also let go too early); drags: caught by a finger.
    bool missed = false;
    bool destroyed = false;
    std::vector<int> fingerIds;
  };

  enum class Effect { Hit, MaxPerfectHit };

  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void Judge(JudgeType type, float deltaTime) = 0;
    // The note's world x position now, in scene units.
    virtual float NoteX(int note) = 0;
    // At the note's judge ring.
    virtual void HitEffect(int, Effect) {}
    // At the touch's screen point.
    virtual void BadHitEffect(const LowLevelTouch&) {}
    // At world x.
    virtual void MissEffect(float) {}
    // A hit sound that belongs to the moment `at` (seconds of the level's synchronised time): the
    // touch's own time, or under auto play and for a caught drag the note's time, whenever the
    // judging frame comes.
    virtual void Sound(int, double /*at*/) {}
    // A hit tap or caught drag is gone: its renderers go back to their pools.
    virtual void NoteDestroyed(int) {}
    virtual void RendererEvent(int, int) {}
    // `missed`, `inChallengeTime` or `fingerIds` of the note changed.
    virtual void NoteChanged(int) {}
    // Holds being tracked went up or down by one.
    virtual void HoldTrackingChanged(int) {}
  };

  // What one frame hands in.
  struct Frame {
    // `LevelInformation.nowSyncedTime`.
    float nowTime = 0.0f;
    // The touch clock's now (real time since start-up), to bring touch start times onto the song clock.
    double realtimeSinceStartup = 0.0;
    // Touch x is mapped from [0, screenWidth] pixels onto [-sceneWidth / 2, sceneWidth / 2].
    float sceneWidth = 0.0f;
    float screenWidth = 0.0f;
    // The clock follows the song (held holds wait while it does not).
    bool isPlaying = true;
  };

  explicit NoteJudge(Sink& sink) : sink_(sink) {}

  bool autoPlay = false;
  bool instantiateBadHit = true;
  // Challenge-time notes are judged with their own windows and types.
  bool challengeCompletely = false;

  // The first playing frame's set-up: takes the notes (judge order), marks those inside a challenge
  // time and returns the combo units inside challenge time (2 per hold).
  int Begin(std::vector<Note> notes, const JudgeData& windows,
            const std::vector<InLevel::ChallengeTime>& challengeTimes);
  bool begun() const { return begun_; }

  // Steps 3 to 9 of a frame: admission, auto play or touches, drags, misses. `touches` is the poll of
  // this frame (ignored under auto play).
  void Update(const Frame& frame, const std::vector<LowLevelTouch>& touches);
  // The frame-stepped hold tracking: resumes every hold started in an earlier frame once. Runs after
  // the frame's updates, with the same touches (polled also while paused).
  void StepHolds(bool isPlaying, const std::vector<LowLevelTouch>& touches);

  const std::vector<Note>& allNotes() const { return notes_; }
  const std::vector<int>& notAdmitted() const { return notAdmitted_; }
  const std::vector<int>& tapNotesWaitingForJudge() const { return tapWaiting_; }
  const std::vector<int>& dragNotesWaitingForJudge() const { return dragWaiting_; }
  int holdOnJudgeCount() const { return holdOnJudgeCount_; }
  // The moment the last matched touch began, on the song clock.
  double touchSystemTime() const { return touchSystemTime_; }
  bool NothingLeftToJudge() const {
    return notAdmitted_.empty() && tapWaiting_.empty() && dragWaiting_.empty() && holdOnJudgeCount_ == 0;
  }

 private:
  // One hold's tracking routine, as explicit resumption points.
  struct HoldTracker {
    enum class State { Gathering, Holding, AfterWait, Ending, TailWait, Done };
    int note = 0;
    State state = State::Gathering;
    float startWindow = 0.0f;
    // Let go early within the tolerance of a challenge-judged hold: the tail is early.
    bool early = false;
  };

  bool ChallengeJudged(const Note& n) const { return n.inChallengeTime && challengeCompletely; }
  JudgeType MissType(const Note& n) const { return n.inChallengeTime ? JudgeType::QylTimeMiss : JudgeType::Miss; }

  void Admit();
  void AutoPlayTaps();
  void MatchTouches(const std::vector<LowLevelTouch>& touches);
  // Whether the touch hit; a bad touch leaves the note waiting.
  bool MatchTouch(const LowLevelTouch& touch, const std::vector<LowLevelTouch>& touches);
  void Hit(int note, const std::vector<LowLevelTouch>& touches);
  void CatchDrags(const std::vector<LowLevelTouch>& touches);
  void MissTaps();
  void MissDrags();
  void AddFinger(int note, int touchId);

  void StartHold(int note, const std::vector<LowLevelTouch>& touches);
  // Runs the tracker until its next wait; false when it has ended.
  bool RunHold(HoldTracker& tracker, bool isPlaying, const std::vector<LowLevelTouch>& touches);

  Sink& sink_;
  bool begun_ = false;
  std::vector<Note> notes_;
  std::vector<int> notAdmitted_;
  std::vector<int> staying_;  // Admit's buffer of drags not yet due, reused every frame
  std::vector<int> tapWaiting_;
  std::vector<int> dragWaiting_;
  // Started in an earlier frame (resumed by StepHolds) and started in this frame (resumed from the next).
  std::vector<HoldTracker> holds_;
  std::vector<HoldTracker> startedThisFrame_;
  int holdOnJudgeCount_ = 0;
  float judgeTime_ = 0.0f;
  float maxPerfectJudgeTimeInChallengeTime_ = 0.0f;
  float normalPerfectJudgeTimeInChallengeTime_ = 0.0f;
  float badTime_ = 0.0f;
  float nowTime_ = 0.0f;
  Frame frame_;
  double touchSystemTime_ = 0.0;
};

}  // namespace qylvane
