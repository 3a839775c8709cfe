// The judge's rules driven headless: notes, frame times and touches in, judgements out in order.
#include "gameplay/judge/note_judge.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gameplay/chart/note.h"
#include "tests/gameplay/support/judge_type_name.h"

namespace qylvane {
namespace {

using Judged = std::pair<JudgeType, float>;
using InLevel::Note;

// Both tables hold, in seconds and in this order, the ordinary hit window, the wide and the narrow
// window of challenge time, and the bad time, which is how early a tap is admitted. With kClass2 a
// tap at 10.0 s is admitted from 9.875 s and waits for a touch through 10.09 s.
constexpr JudgeData kClass0{0.14f, 0.18f, 0.07f, 0.2f};
constexpr JudgeData kClass2{0.09f, 0.11f, 0.05f, 0.125f};
// Together with kScene this maps a pixel to scene x as x / 1080 * 5.625 - 2.8125: pixel 540 is
// scene x 0 and pixel 100 is about -2.29.
constexpr float kScreen = 1080;
constexpr float kScene = 5.625f;

// Keeps two logs of the same calls: judged holds types and times for comparing values, while
// events holds one string per reported call, so that a test can compare the order across effects,
// sounds and judgements.
struct RecordingSink : NoteJudge::Sink {
  std::vector<Judged> judged;
  std::vector<std::string> events;
  // The moment each hit sound belongs to.
  std::vector<double> soundTimes;
  std::vector<float> xs;
  void Judge(JudgeType type, float deltaTime) override {
    judged.emplace_back(type, deltaTime);
    events.push_back(std::string("judge ") + JudgeTypeName(type));
  }
  // Notes past the end of xs sit at scene x 0, so a test in which position plays no part can leave
  // xs empty.
  float NoteX(int note) override { return note < static_cast<int>(xs.size()) ? xs[note] : 0.0f; }
  void HitEffect(int note, NoteJudge::Effect e) override {
    events.push_back((e == NoteJudge::Effect::MaxPerfectHit ? "max " : "hit ") + std::to_string(note));
  }
  void BadHitEffect(const LowLevelTouch&) override { events.push_back("bad"); }
  void MissEffect(float) override { events.push_back("missfx"); }
  void Sound(int i, double at) override {
    events.push_back("sound " + std::to_string(i));
    soundTimes.push_back(at);
  }
  void NoteDestroyed(int note) override { events.push_back("gone " + std::to_string(note)); }
  void RendererEvent(int note, int e) override {
    events.push_back("event " + std::to_string(e) + " " + std::to_string(note));
  }
};

NoteJudge::Note MakeNote(int type, float realTime, float holdEnd = 0, float beats = 0) {
  NoteJudge::Note n;
  n.type = type;
  n.time = beats;
  n.realTime = realTime;
  n.holdEndRealTime = holdEnd;
  return n;
}

// The touch clock runs 100 s ahead of the song clock, so a touch's start time maps back to its song time.
class Driver {
 public:
  // xs reaches the sink before Begin runs, so positions are in place whenever the judge asks for
  // them. The judge's flags keep their defaults here; tests set them on d.judge afterwards, before
  // the first Frame.
  explicit Driver(std::vector<NoteJudge::Note> notes, JudgeData windows = kClass2, std::vector<float> xs = {}) {
    sink.xs = std::move(xs);
    judge.Begin(std::move(notes), windows, {});
  }
  // A finger touching at song time `t`, at pixel x.
  static LowLevelTouch Finger(int id, double t, float x = kScreen / 2, bool began = true) {
    // For a finger that stays down, tests pass the same id and start time again with began false,
    // so it counts as held and not as a new touch.
    return {{x, 100}, t + 100.0, began, id, true};
  }
  // Judging runs before the holds are stepped, and both see the same touches, so a hold whose head
  // is hit in Update is already known when StepHolds runs in that frame.
  void Frame(float now, std::vector<LowLevelTouch> touches = {}, bool playing = true) {
    NoteJudge::Frame f{now, now + 100.0, kScene, kScreen, playing};
    judge.Update(f, touches);
    judge.StepHolds(playing, touches);
  }
  // Empties judged but leaves events and soundTimes to grow, so a second Take returns just what
  // was judged since the first.
  std::vector<Judged> Take() { return std::exchange(sink.judged, {}); }

  // sink must stay declared before judge: members are built in declaration order, and judge is
  // handed sink in its initialiser.
  RecordingSink sink;
  NoteJudge judge{sink};
};

TEST(NoteJudge, ATapIsAdmittedWhenTheSynchronisedTimeReachesItsBadTime) {
  Driver d({MakeNote(Note::kTap, 10.0f)});
  // 10.0 - 0.125 = 9.875, which a float holds exactly, so the edge itself can be tested; one
  // millisecond earlier the tap is still out.
  d.Frame(9.874f);
  EXPECT_TRUE(d.judge.tapNotesWaitingForJudge().empty());
  d.Frame(9.875f);
  EXPECT_EQ(d.judge.tapNotesWaitingForJudge().size(), 1u);
  EXPECT_TRUE(d.judge.notAdmitted().empty());
}

TEST(NoteJudge, TheClassTwoTimelineOfOneTap) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, double>> frames;  // frame time, touch start (< 0: no touch)
    std::vector<Judged> expected;
  };
  // The reported time is the judging frame minus the note's time, not the touch minus the note: a
  // touch at 10.085 s seen at 10.089 s reports about 0.089. Bad carries -1 and Miss carries 1 in
  // place of a difference. A touch at 10.095 s is 0.095 s late, past the 0.09 s window but inside
  // the 0.125 s bad time, and that frame is also late enough for the note to miss.
  const std::vector<Case> cases = {
      {"touched at 10.085 s is a hit", {{9.9f, -1}, {10.085f, 10.085}}, {{JudgeType::Perfect, 10.085f - 10.0f}}},
      {"a hit seen a frame late keeps its type",
       {{9.9f, -1}, {10.089f, 10.085}},
       {{JudgeType::Perfect, 10.089f - 10.0f}}},
      {"touched at 10.095 s is bad and the note misses in that frame",
       {{9.9f, -1}, {10.095f, 10.095}},
       {{JudgeType::Bad, -1.0f}, {JudgeType::Miss, 1.0f}}},
      {"untouched it waits through 10.09 s", {{9.9f, -1}, {10.09f, -1}}, {}},
      {"untouched it misses just after 10.09 s", {{9.9f, -1}, {10.09f, -1}, {10.0901f, -1}}, {{JudgeType::Miss, 1.0f}}},
      {"touched early inside the window", {{9.93f, 9.92}}, {{JudgeType::Perfect, 9.93f - 10.0f}}},
  };
  for (const Case& c : cases) {
    Driver d({MakeNote(Note::kTap, 10.0f)});
    for (auto [now, touch] : c.frames) {
      std::vector<LowLevelTouch> touches;
      if (touch >= 0) touches.push_back(Driver::Finger(1, touch));
      d.Frame(now, touches);
    }
    const auto got = d.Take();
    // The sizes are asserted first because the loop uses got's positions to index expected, and a
    // longer got would read past its end.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.expected[i].first) << c.name << " #" << i;
      EXPECT_FLOAT_EQ(got[i].second, c.expected[i].second) << c.name << " #" << i;
    }
  }
}

TEST(NoteJudge, AHitReportsAfterItsEffectAndSoundAndTheTapIsGone) {
  Driver d({MakeNote(Note::kTap, 10.0f)});
  d.Frame(10.0f, {Driver::Finger(1, 10.0)});
  // A tap reports its judgement after the effect and the sound; a drag, further down, reports its
  // judgement before them.
  EXPECT_EQ(d.sink.events, (std::vector<std::string>{"hit 0", "sound 0", "judge Perfect", "gone 0"}));
  EXPECT_TRUE(d.judge.allNotes()[0].destroyed);
  EXPECT_TRUE(d.judge.NothingLeftToJudge());
}

TEST(NoteJudge, ATouchTooEarlyOnTheClassZeroWindowsIsBadUnlessBadHitsAreOff) {
  for (bool badHits : {true, false}) {
    // 0.15 s early lies between the class 0 hit window of 0.14 s and its bad time of 0.2 s, so the
    // tap is admitted but cannot be hit yet.
    Driver d({MakeNote(Note::kTap, 10.0f)}, kClass0);
    d.judge.instantiateBadHit = badHits;
    d.Frame(9.85f, {Driver::Finger(1, 9.85)});
    const auto got = d.Take();
    if (badHits) {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0], Judged(JudgeType::Bad, -1.0f));
    } else {
      EXPECT_TRUE(got.empty());
    }
    // The note still waits and a good touch takes it.
    d.Frame(9.95f, {Driver::Finger(2, 9.95)});
    // The Take above drained any bad judgement, so the one entry here is the hit made 0.05 s
    // early, in both runs of the loop.
    ASSERT_EQ(d.Take().size(), 1u);
    EXPECT_TRUE(d.judge.NothingLeftToJudge());
  }
}

TEST(NoteJudge, SameTimeTapsGoToTheNearestTouchAndOneTouchTakesOne) {
  // Notes at scene x -2 (left) and +2 (right); a touch at pixel 900 is at scene x 1.875.
  Driver d({MakeNote(Note::kTap, 10.0f), MakeNote(Note::kTap, 10.0f)}, kClass2, {-2.0f, 2.0f});
  d.Frame(10.0f, {Driver::Finger(1, 10.0, 900)});
  // The touch at 1.875 is 0.125 away from note 1 and 3.875 away from note 0, so distance decides
  // and not the order of the notes.
  EXPECT_EQ(d.sink.events[0], "hit 1");
  ASSERT_EQ(d.judge.tapNotesWaitingForJudge(), std::vector<int>{0});
  // Finger 1 is passed as held, and finger 2 comes down at about -2.29, which is 0.29 from note 0.
  d.Frame(10.01f, {Driver::Finger(1, 10.0, 900, false), Driver::Finger(2, 10.01, 100)});
  // Take was not called after the first frame, so the two entries are one hit from each frame.
  EXPECT_EQ(d.Take().size(), 2u);
  EXPECT_TRUE(d.judge.NothingLeftToJudge());

  // Two fingers in one frame take one note each; on equal distance the earlier note goes first.
  Driver both({MakeNote(Note::kTap, 10.0f), MakeNote(Note::kTap, 10.0f)}, kClass2, {-1.0f, 1.0f});
  // Pixel 540 is scene x 0, one unit from both notes, which makes the distances tie.
  both.Frame(10.0f, {Driver::Finger(1, 10.0, 540), Driver::Finger(2, 10.0, 540)});
  EXPECT_EQ(both.sink.events[0], "hit 0");
  EXPECT_EQ(both.Take().size(), 2u);
}

TEST(NoteJudge, ADragIsCaughtByAFingerAlreadyDown) {
  Driver d({MakeNote(Note::kDrag, 10.0f)});
  d.Frame(9.0f, {Driver::Finger(1, 9.0)});
  d.Frame(9.5f, {Driver::Finger(1, 9.0, 540, false)});
  // Still ahead of its look-ahead: not taken although a finger is down.
  EXPECT_TRUE(d.judge.dragNotesWaitingForJudge().empty());
  // At 0.05 s ahead the drag can be caught, and a finger that began a second before is enough. On
  // a drag the missed field marks the catch, while on a hold it marks a release that came too
  // early.
  d.Frame(9.95f, {Driver::Finger(1, 9.0, 540, false)});
  EXPECT_TRUE(d.judge.allNotes()[0].missed);  // caught
  d.Frame(9.99f);                             // the finger is gone; caught stays caught
  EXPECT_TRUE(d.Take().empty());
  d.Frame(10.0f);
  // -2 fills the time slot for a drag, caught or missed, and for a hold's tail that passes.
  EXPECT_EQ(d.Take(), (std::vector<Judged>{{JudgeType::Perfect, -2.0f}}));
  EXPECT_EQ(d.sink.events, (std::vector<std::string>{"judge Perfect", "hit 0", "sound 1", "gone 0"}));
}

TEST(NoteJudge, AnUncaughtDragMissesAfterTheWideWindow) {
  Driver d({MakeNote(Note::kDrag, 10.0f), MakeNote(Note::kTap, 10.0f)});
  // The frame is 0.12 s ahead of both notes: inside the tap's 0.125 s bad time, yet too early for
  // the drag. The drag comes first in the list and must not block the tap behind it.
  d.Frame(9.88f);
  // The walk went on past the drag that stays.
  EXPECT_EQ(d.judge.tapNotesWaitingForJudge(), std::vector<int>{1});
  EXPECT_EQ(d.judge.notAdmitted(), std::vector<int>{0});
  // At 0.1 s late the tap is past its 0.09 s window while the drag, which has 0.11 s, still waits;
  // the frame at 10.111 s is just past that too.
  d.Frame(10.1f);
  EXPECT_EQ(d.Take(), (std::vector<Judged>{{JudgeType::Miss, 1.0f}}));  // the tap
  d.Frame(10.111f);
  EXPECT_EQ(d.Take(), (std::vector<Judged>{{JudgeType::Miss, -2.0f}}));
}

TEST(NoteJudge, HoldReleaseTable) {
  struct Case {
    const char* name;
    bool challenge;
    float releaseBeforeEnd;
    std::vector<Judged> tail;
    bool atOnce;  // judged in the release frame, not after the end
  };
  // Challenge tails are classed by how early the finger leaves: 0.05 s falls in the narrow window,
  // 0.1 s in the wide one of 0.11 s, 0.2 s in neither. An ordinary hold let go 0.1 s early still
  // passes but has to wait for its end, while 0.2 s early fails on the spot.
  const std::vector<Case> cases = {
      {"challenge hold let go 0.1 s early", true, 0.1f, {{JudgeType::QylTimeEarlyPerfect, -2.0f}}, true},
      {"challenge hold let go 0.05 s early", true, 0.05f, {{JudgeType::QylTimeMaxPerfect, -2.0f}}, true},
      {"challenge hold let go 0.2 s early", true, 0.2f, {{JudgeType::QylTimeMiss, 1.0f}}, true},
      {"ordinary hold let go 0.1 s early", false, 0.1f, {{JudgeType::Perfect, -2.0f}}, false},
      {"ordinary hold let go 0.2 s early", false, 0.2f, {{JudgeType::Miss, 1.0f}}, true},
  };
  for (const Case& c : cases) {
    NoteJudge::Note hold = MakeNote(Note::kHold, 10.0f, 11.0f);
    hold.inChallengeTime = c.challenge;
    Driver d({hold});
    // Set for the ordinary holds too: without inChallengeTime on the note it does not bring in the
    // challenge types.
    d.judge.challengeCompletely = true;
    d.Frame(10.0f, {Driver::Finger(7, 10.0)});
    ASSERT_EQ(d.Take().size(), 1u) << c.name;  // the head
    EXPECT_EQ(d.judge.holdOnJudgeCount(), 1) << c.name;
    const float release = 11.0f - c.releaseBeforeEnd;
    float now = 10.0f;
    // Steps with the finger held until now is within 5 ms of the release, so float drift in the
    // 0.01 s steps cannot add or drop a frame before the release frame.
    while (now < release - 0.005f) {
      now += 0.01f;
      d.Frame(now, {Driver::Finger(7, 10.0, 540, false)});
    }
    EXPECT_TRUE(d.Take().empty()) << c.name;
    d.Frame(release);
    auto got = d.Take();
    if (!c.atOnce) {
      EXPECT_TRUE(got.empty()) << c.name;
      d.Frame(11.0f);
      EXPECT_TRUE(d.Take().empty()) << c.name;  // judged once the end has passed
      d.Frame(11.01f);
      got = d.Take();
    }
    EXPECT_EQ(got, c.tail) << c.name;
    EXPECT_EQ(d.judge.holdOnJudgeCount(), 0) << c.name;
    EXPECT_TRUE(d.judge.NothingLeftToJudge()) << c.name;
  }
}

TEST(NoteJudge, AFingerThatBeginsWhileAHoldGathersKeepsItHeld) {
  Driver d({MakeNote(Note::kHold, 10.0f, 11.0f)});
  d.Frame(10.0f, {Driver::Finger(1, 10.0)});
  d.Frame(10.05f, {Driver::Finger(1, 10.0, 540, false), Driver::Finger(2, 10.05)});
  // The list keeps duplicates: finger 1 is in it twice after the second frame, so its size is not
  // the number of fingers on the hold.
  EXPECT_EQ(d.judge.allNotes()[0].fingerIds, (std::vector<int>{1, 1, 2}));
  // The first finger goes; the second holds on to the end.
  for (float now = 10.1f; now < 11.0f; now += 0.05f) d.Frame(now, {Driver::Finger(2, 10.05, 540, false)});
  d.Frame(11.01f);
  // The head reports 10.0 - 10.0 = 0. Had the hold followed finger 1 alone, its release near 10.1
  // s, 0.9 s before the end, would have made the tail a miss.
  EXPECT_EQ(d.Take(), (std::vector<Judged>{{JudgeType::Perfect, 0.0f}, {JudgeType::Perfect, -2.0f}}));
}

TEST(NoteJudge, HeldHoldsWaitWhileTheClockIsPaused) {
  Driver d({MakeNote(Note::kHold, 10.0f, 10.5f)});
  d.Frame(10.0f, {Driver::Finger(1, 10.0)});
  d.Frame(10.2f, {Driver::Finger(1, 10.0, 540, false)});
  // Paused: no update, the finger lets go, yet the hold does not count the release.
  d.judge.StepHolds(false, {});
  // A single playing frame without a finger is enough to register the release, as the frame at
  // 10.21 s shows, so two paused steps would have revealed one.
  d.judge.StepHolds(false, {});
  EXPECT_FALSE(d.judge.allNotes()[0].missed);
  d.Frame(10.21f, {});
  EXPECT_TRUE(d.judge.allNotes()[0].missed);
  // The head's hit is still in the list, hence back(). The frame at 10.21 s is 0.29 s before the
  // end, too early for the tail to pass.
  EXPECT_EQ(d.Take().back(), Judged(JudgeType::Miss, 1.0f));
}

TEST(NoteJudge, AnUnhitHoldMissesHeadAndTail) {
  NoteJudge::Note hold = MakeNote(Note::kHold, 10.0f, 11.0f);
  hold.inChallengeTime = true;
  Driver d({hold});  // challengeCompletely off: the ordinary window, the challenge miss type
  d.Frame(10.09f);
  EXPECT_TRUE(d.Take().empty());
  // 0.1 s late is past the ordinary 0.09 s window but inside the 0.11 s one, so a miss here tells
  // the two apart.
  d.Frame(10.1f);
  // A hold is worth two units, so a missed head also reports the tail's miss in the same frame,
  // without waiting for the end at 11.0 s.
  EXPECT_EQ(d.Take(), (std::vector<Judged>{{JudgeType::QylTimeMiss, 1.0f}, {JudgeType::QylTimeMiss, 1.0f}}));
  EXPECT_EQ(d.sink.events, (std::vector<std::string>{"judge QylTimeMiss", "missfx", "judge QylTimeMiss"}));
}

TEST(NoteJudge, AChallengeJudgedTapUsesTheNarrowAndWideWindows) {
  struct Case {
    double touch;
    JudgeType type;
  };
  // Offsets from 10.0 s: +0.04 is inside the narrow 0.05 s window; -0.06 and +0.1 are inside the
  // wide 0.11 s one, early and late; +0.115 is past both but within the 0.125 s bad time.
  for (const Case& c : std::vector<Case>{{10.04, JudgeType::QylTimeMaxPerfect},
                                         {9.94, JudgeType::QylTimeEarlyPerfect},
                                         {10.1, JudgeType::QylTimeLatePerfect},
                                         {10.115, JudgeType::Bad}}) {
    NoteJudge::Note tap = MakeNote(Note::kTap, 10.0f);
    tap.inChallengeTime = true;
    Driver d({tap});
    d.judge.challengeCompletely = true;
    d.Frame(static_cast<float>(c.touch), {Driver::Finger(1, c.touch)});
    const auto got = d.Take();
    // Just the first entry is compared, since a late bad touch can be followed by the note's miss
    // in the same frame, as in the class 2 timeline.
    ASSERT_FALSE(got.empty()) << c.touch;
    EXPECT_EQ(got[0].first, c.type) << c.touch;
  }
}

TEST(NoteJudge, AutoPlayJudgesEveryUnitInTheFirstFrameAfterItsTime) {
  std::vector<NoteJudge::Note> notes = {MakeNote(Note::kTap, 1.0f), MakeNote(Note::kDrag, 1.5f),
                                        MakeNote(Note::kHold, 2.0f, 3.0f), MakeNote(Note::kTap, 4.0f, 0, 9.0f)};
  RecordingSink sink;
  NoteJudge judge(sink);
  judge.autoPlay = true;
  InLevel::ChallengeTime stretch;
  stretch.start = 8;
  stretch.end = 10;
  // MakeNote leaves the beat time at 0 unless it is given, so the last tap, at beat 9, is the one
  // note inside the stretch from 8 to 10.
  EXPECT_EQ(judge.Begin(notes, kClass2, {stretch}), 1);
  // Quarters add up exactly in a float, so now does land on 1.0 and 1.25 and the comparisons below
  // are reached.
  for (float now = 0.0f; now < 5.0f; now += 0.25f) {
    // A finger on the screen is not read.
    std::vector<LowLevelTouch> touches = {{{0, 0}, 0.0, true, 1, true}};
    judge.Update({now, 0.0, kScene, kScreen, true}, touches);
    judge.StepHolds(true, touches);
    if (now == 1.0f) {
      EXPECT_TRUE(sink.judged.empty());  // not before its time
    }
    if (now == 1.25f) {
      EXPECT_EQ(sink.judged.size(), 1u);
    }
  }
  // Auto play waits for a frame strictly after the note's time: the tap at 1.0 s is judged at 1.25
  // s and reports 0.25. The last tap gets QylTimeMaxPerfect although it is judged 0.25 s late and
  // challengeCompletely was not set here.
  EXPECT_EQ(sink.judged, (std::vector<Judged>{{JudgeType::Perfect, 0.25f},
                                              {JudgeType::Perfect, -2.0f},
                                              {JudgeType::Perfect, 0.25f},
                                              {JudgeType::Perfect, -2.0f},
                                              {JudgeType::QylTimeMaxPerfect, 0.25f}}));
  EXPECT_TRUE(judge.NothingLeftToJudge());
}

TEST(NoteJudge, AHitSoundBelongsToTheTouchsOwnTimeOrTheNotesNotToItsJudgingFrame) {
  struct Case {
    const char* name;
    bool autoPlay;
    NoteJudge::Note note;
    double touchAt;  // < 0: no finger
    float frame;     // the judging frame, later than the moment
    double soundAt;
  };
  // A tap made by a finger sounds at the touch's start; an auto-played note and a drag sound at
  // the note's own time. So the drag touched at 9.9 s and judged at 10.012 s sounds at 10.0 s.
  const Case cases[] = {
      {"a tap touched between two frames", false, MakeNote(Note::kTap, 10.0f), 10.004, 10.016f, 10.004},
      {"a tap touched early", false, MakeNote(Note::kTap, 10.0f), 9.95, 9.96f, 9.95},
      {"a tap on auto play", true, MakeNote(Note::kTap, 10.0f), -1, 10.013f, 10.0},
      {"a hold's head on auto play", true, MakeNote(Note::kHold, 10.0f, 11.0f), -1, 10.013f, 10.0},
      {"a drag caught by a finger", false, MakeNote(Note::kDrag, 10.0f), 9.9, 10.012f, 10.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver d({c.note});
    d.judge.autoPlay = c.autoPlay;
    std::vector<LowLevelTouch> down;
    if (c.touchAt >= 0) {
      // The finger comes down in a frame before the moment it touched is judged.
      d.Frame(static_cast<float>(c.touchAt) - 0.001f);
      down.push_back(Driver::Finger(1, c.touchAt));
    }
    d.Frame(c.frame, down);
    ASSERT_EQ(d.sink.soundTimes.size(), 1u);
    // The tolerance absorbs float rounding yet keeps the candidates apart: in the first case note,
    // touch and frame are at 10.0, 10.004 and 10.016 s.
    EXPECT_NEAR(d.sink.soundTimes[0], c.soundAt, 1e-4);
  }
}

TEST(NoteJudge, ChallengeTimeMarksNotesAfterTheStartUpToTheEnd) {
  RecordingSink sink;
  NoteJudge judge(sink);
  InLevel::ChallengeTime a;
  a.start = 4;
  a.end = 8;
  InLevel::ChallengeTime b;
  b.start = 6;
  b.end = 12;
  // Membership goes by beats, as the real times of these notes are all 0. Beat 4 sits on a start
  // and is out; the hold at 5 gives 2 units, the tap at 8 lies in both stretches and gives 1, and
  // the tap at 12 sits on an end and gives 1, which makes 4.
  const int units = judge.Begin({MakeNote(Note::kTap, 0, 0, 4), MakeNote(Note::kHold, 0, 1, 5),
                                 MakeNote(Note::kTap, 0, 0, 8), MakeNote(Note::kTap, 0, 0, 12)},
                                kClass2, {a, b});
  EXPECT_EQ(units, 4);  // a hold counts twice, overlapping stretches count a note once
  EXPECT_FALSE(judge.allNotes()[0].inChallengeTime);
  EXPECT_TRUE(judge.allNotes()[1].inChallengeTime);
  EXPECT_TRUE(judge.allNotes()[3].inChallengeTime);
}

}  // namespace
}  // namespace qylvane
