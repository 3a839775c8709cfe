// The judge in the real level scene: a demo chart played from a touch script on the fake audio clock,
// at several frame rates and through a stall, and the judge's scene duties (relay, auto play, sounds).
#include "gameplay/judge/note_judge_control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "engine/input/touch_script.h"
#include "engine/render/object_pools.h"
#include "gameplay/chart/chart_time.h"
#include "gameplay/judge/get_judge_control.h"
#include "gameplay/judge/low_level_touch_control.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/objects/note_information.h"
#include "tests/gameplay/level_fixture.h"
#include "tests/gameplay/support/judge_type_name.h"

namespace qylvane::testing {
namespace {

using InLevel::Note;

InLevel::Chart DemoChart() {
  const auto path = std::filesystem::path(QV_BINARY_DIR) / "content" / "pack" / "charts" / "chart.emberline.IN.json";
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  auto chart = InLevel::Chart::Read(text.str());
  EXPECT_TRUE(chart.ok()) << path << ": " << chart.error();
  return chart.ok() ? chart.value() : InLevel::Chart{};
}

// One expected judgement: its type, and the song time of the touch that makes it (timed hits) or its
// own fixed timing.
struct Expected {
  JudgeType type;
  double touch = 0;
  float fixedTiming = 0;
  bool timed = false;
  // When it is made, for the order of the list.
  double at = 0;
  float noteTime = 0;
  int order = 0;
};

struct Received {
  JudgeType type;
  float timing;
  float frameNow;
  float previousFrameNow;
};

// Writes the touch script in the fixed JSON form.
class ScriptWriter {
 public:
  void Tap(double t, double length = 0.03) {
    const int finger = 1 + (next_++ % 16);
    Event(t, finger, "began");
    Event(t + length, finger, "ended");
  }
  void Event(double t, int finger, const char* phase) { events_.push_back({t, finger, phase}); }
  std::string Json() {
    std::stable_sort(events_.begin(), events_.end(), [](const E& a, const E& b) { return a.t < b.t; });
    std::ostringstream out;
    out.precision(17);
    out << "[";
    for (size_t i = 0; i < events_.size(); ++i) {
      out << (i ? "," : "") << "{\"t\":" << events_[i].t << ",\"finger\":" << events_[i].finger << ",\"phase\":\""
          << events_[i].phase << "\",\"x\":540,\"y\":600}";
    }
    out << "]";
    return out.str();
  }

 private:
  struct E {
    double t;
    int finger;
    const char* phase;
  };
  std::vector<E> events_;
  int next_ = 0;
};

class NoteJudgeControlTest : public LevelFixture {
 protected:
  LevelInformation& Build(InLevel::Chart chart, double songSeconds) {
    ServeSong(songSeconds);
    LevelInformation& info = BuildLevel(std::move(chart), 6.0f);
    judge = info.noteJudgeControl.Get();
    return info;
  }

  // Steps until the run is over, stamping each judgement with the frame's synchronised time and the
  // previous frame's. `dtAt` gives each frame's step from the synchronised time.
  std::vector<Received> Run(LevelInformation& info, const std::function<double(float)>& dtAt) {
    std::vector<Received> received;
    size_t seen = 0;
    for (int frames = 0; frames < 200000 && !info.levelOver; ++frames) {
      const float previous = info.nowSyncedTime;
      Step(dtAt(previous));
      for (; seen < controller->judgements.size(); ++seen) {
        received.push_back(
            {controller->judgements[seen].first, controller->judgements[seen].second, info.nowSyncedTime, previous});
      }
    }
    return received;
  }

  NoteJudgeControl* judge = nullptr;
};

// Challenge-judged notes (the level scene judges challenge time completely) get the challenge types.
JudgeType ChallengeType(const Expected& e) {
  switch (e.type) {
    case JudgeType::Miss: return JudgeType::QylTimeMiss;
    case JudgeType::Perfect: {
      if (!e.timed) return JudgeType::QylTimeMaxPerfect;
      const double d = std::abs(e.noteTime - e.touch);
      if (d <= 0.05) return JudgeType::QylTimeMaxPerfect;
      return e.noteTime - e.touch >= 0 ? JudgeType::QylTimeEarlyPerfect : JudgeType::QylTimeLatePerfect;
    }
    default: return e.type;
  }
}

// The plan: every tap and hold is touched, with offsets that give every judge type of the class-2 and
// challenge-time windows; the first tap with room around it is left alone (a miss), the next gets a
// bad touch before its hit, and the first hold is let go 0.1 s before its end (outside challenge
// time, so that its tail does not depend on the frame).
struct Plan {
  std::string script;
  std::vector<Expected> expected;
};

Plan MakePlan(const std::vector<engine::Ref<NoteInformation>>& notes, const std::vector<bool>& challenge) {
  ScriptWriter writer;
  std::vector<Expected> expected;
  int order = 0;
  size_t note = 0;
  auto expect = [&](Expected e) {
    e.order = order++;
    e.noteTime = notes[note]->realTime;
    if (challenge[note]) e.type = ChallengeType(e);
    expected.push_back(e);
  };
  // Offsets that keep consecutive touches in time order at the closest note spacing.
  const double offsets[] = {0.0, -0.06, 0.0, 0.07, 0.03};
  bool missed = false;
  bool bad = false;
  bool letGo = false;
  // A finger rests on the screen from before the first note to after the last: it catches every drag
  // without touching a tap (a drag's own touch would be matched to the tap waiting in front).
  writer.Event(0.5, 99, "began");
  writer.Event(notes.back()->realTime + 1.0, 99, "ended");
  for (note = 0; note < notes.size(); ++note) {
    const NoteInformation& n = *notes[note];
    const double t = n.realTime;
    const double before = note > 0 ? t - notes[note - 1]->realTime : 10.0;
    const double after = note + 1 < notes.size() ? notes[note + 1]->realTime - t : 10.0;
    const bool roomy = before > 0.2 && after > 0.2 && !challenge[note];
    if (n.noteData.type == Note::kDrag) {
      // Caught by the resting finger.
      expect({JudgeType::Perfect, 0, -2.0f, false, t});
      continue;
    }
    if (n.noteData.type == Note::kTap && roomy && !missed) {
      missed = true;
      expect({JudgeType::Miss, 0, 1.0f, false, t + 0.09});
      continue;
    }
    if (n.noteData.type == Note::kTap && roomy && !bad) {
      bad = true;
      writer.Tap(t - 0.11);
      expect({JudgeType::Bad, 0, -1.0f, false, t - 0.11});
      writer.Tap(t);
      expect({JudgeType::Perfect, t, 0, true, t});
      continue;
    }
    const double touch = t + offsets[note % 5];
    expect({JudgeType::Perfect, touch, 0, true, touch});
    if (n.noteData.type == Note::kHold) {
      const double end = n.holdEndRealTime;
      const int finger = 100 + static_cast<int>(note);
      writer.Event(touch, finger, "began");
      const bool early = !letGo && !challenge[note];
      letGo = letGo || early;
      writer.Event(early ? end - 0.1 : end + 0.03, finger, "ended");
      expect({JudgeType::Perfect, 0, -2.0f, false, end});
    } else {
      writer.Tap(touch);
    }
  }
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Expected& a, const Expected& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
  return {writer.Json(), expected};
}

class DemoRunTest : public NoteJudgeControlTest {
 protected:
  // Plays the demo chart from its plan at the given frame steps; the plan's judgements come back too.
  std::vector<Received> PlayDemo(const std::function<double(float)>& dtAt, std::vector<Expected>& expected) {
    InLevel::Chart chart = DemoChart();
    float lastBeat = 0;
    for (const auto& line : chart.lines)
      for (const auto& n : line.notes)
        lastBeat = std::max(lastBeat, n.type == Note::kHold ? n.otherInformations[0] : n.time);
    // The song lasts until a second and a half after the last note.
    LevelInformation& info = Build(chart, InLevel::ChartTime::ChartTimeToRealTime(chart, lastBeat) + 1.5);
    const std::vector<engine::Ref<NoteInformation>> notes = judge->notes;
    EXPECT_EQ(notes.size(), 278u);
    std::vector<bool> challenge;
    challengeUnits = 0;
    for (const auto& ref : notes) {
      bool in = false;
      for (const auto& stretch : chart.challengeTimes) in = in || stretch.IsNoteIncluded(ref->noteData.time);
      challenge.push_back(in);
      if (in) challengeUnits += ref->noteData.type == Note::kHold ? 2 : 1;
    }
    Plan plan = MakePlan(notes, challenge);
    expected = plan.expected;

    auto script = engine::TouchScript::Parse(plan.script);
    EXPECT_TRUE(script.ok()) << script.error();
    auto source = std::make_shared<engine::ScriptedInputSource>(
        script.ok() ? script->events : std::vector<engine::ScriptedTouchEvent>{});
    LowLevelTouchControl::DriveScript(*source, info);
    world.runtime().Get<engine::Input>().SetSource(source);
    return Run(info, dtAt);
  }
  int challengeUnits = 0;
};

TEST_F(DemoRunTest, AScriptedRunOfADemoChartGivesTheExactJudgementsExpected) {
  std::vector<Expected> expected;
  const auto received = PlayDemo([](float) { return 1.0 / 64; }, expected);
  EXPECT_EQ(received.size(), expected.size());
  for (size_t i = 0; i < std::min(received.size(), expected.size()); ++i) {
    if (received[i].type == expected[i].type) continue;
    ADD_FAILURE() << "first difference at judgement " << i << " (frame " << received[i].frameNow << ", expected at "
                  << expected[i].at << "): got " << received[i].type << " want " << expected[i].type;
    for (size_t k = i > 6 ? i - 6 : 0; k < i + 4 && k < expected.size(); ++k)
      ADD_FAILURE() << k << ": got " << received[k].type << " " << received[k].timing << " @" << received[k].frameNow
                    << " | want " << expected[k].type << " at " << expected[k].at << " note " << expected[k].noteTime
                    << " touch " << expected[k].touch;
    return;
  }
  ASSERT_EQ(received.size(), expected.size());
  std::map<JudgeType, int> perType;
  for (size_t i = 0; i < received.size(); ++i) {
    const Received& r = received[i];
    const Expected& e = expected[i];
    EXPECT_EQ(r.type, e.type) << "judgement " << i << " at " << r.frameNow;
    if (e.timed) {
      // Timed on the frame that first saw the touch: its synchronised time less the note's.
      EXPECT_FLOAT_EQ(r.timing, r.frameNow - e.noteTime) << i;
      EXPECT_LT(r.previousFrameNow, e.touch) << i;
      EXPECT_GE(r.frameNow, static_cast<float>(e.touch)) << i;
    } else {
      EXPECT_EQ(r.timing, e.fixedTiming) << i;
    }
    ++perType[r.type];
  }
  // Every judge type but the challenge-time miss shows up.
  for (JudgeType type : {JudgeType::Bad, JudgeType::Miss, JudgeType::Perfect, JudgeType::QylTimeEarlyPerfect,
                         JudgeType::QylTimeLatePerfect, JudgeType::QylTimeMaxPerfect}) {
    EXPECT_GT(perType[type], 0) << type;
  }
  EXPECT_EQ(controller->levelOverCalls, 1);
  EXPECT_TRUE(judge->NothingLeftToJudge());
  EXPECT_EQ(judge->holdOnJudgeCount, 0);
  EXPECT_EQ(root->GetComponent<LevelInformation>()->challengeTimeComboNum, challengeUnits);
}

TEST_F(NoteJudgeControlTest, AutoPlayInTheSceneJudgesEveryUnitWithoutReadingTouches) {
  InLevel::Line line;
  line.linePoints = {Point(0, 0, 0), Point(16, 0, 16)};
  line.notes = {MakeNote(Note::kTap, 4, 4), MakeNote(Note::kDrag, 5, 5), MakeNote(Note::kHold, 6, 6, {7, 0, 7})};
  LevelInformation& info = Build(MakeChart({line}), 6.0);
  judge->SetAutoPlay(true);
  const auto received = Run(info, [](float) { return 1.0 / 64; });
  ASSERT_EQ(received.size(), 4u);
  for (const auto& r : received) EXPECT_EQ(r.type, JudgeType::Perfect);
  // Timed on the first frame after the note's time.
  EXPECT_GT(received[0].timing, 0.0f);
  EXPECT_LE(received[0].timing, 1.0f / 64 + 1e-4f);
  EXPECT_EQ(received[1].timing, -2.0f);
  EXPECT_FALSE(info.lowLevelTouch->enabled());
  EXPECT_FALSE(world.runtime().Get<engine::Input>().ManualUpdate());
  EXPECT_EQ(controller->levelOverCalls, 1);
}

TEST_F(NoteJudgeControlTest, TheRelayDropsJudgementsOnceTheLevelIsOver) {
  LevelInformation& info = Build(MakeChart({}), 2.0);
  info.getJudge->GetJudge(JudgeType::Perfect, 0.01f);
  info.levelOver = true;
  info.getJudge->GetJudge(JudgeType::Miss, 1.0f);
  ASSERT_EQ(controller->judgements.size(), 1u);
  EXPECT_EQ(controller->judgements[0], std::make_pair(JudgeType::Perfect, 0.01f));
}

// The windows are tested on the touches' own times, so the frame rate and a stall change no type.
class DemoRunAtFrameSteps : public DemoRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(DemoRunAtFrameSteps, TheSameRunGivesTheSameJudgementTypes) {
  bool stalled = false;
  const int rate = GetParam();
  std::vector<Expected> expected;
  const auto received = PlayDemo(
      [&](float now) {
        // rate 0: a 300 ms stall over a stretch of taps (beats 12 to 13), at 60 frames a second.
        if (rate == 0 && !stalled && now >= 5.2f) {
          stalled = true;
          return 0.3;
        }
        return 1.0 / (rate == 0 ? 60 : rate);
      },
      expected);
  std::vector<JudgeType> want;
  std::vector<JudgeType> got;
  for (const auto& e : expected) want.push_back(e.type);
  for (const auto& r : received) got.push_back(r.type);
  EXPECT_EQ(got, want);
  EXPECT_EQ(controller->levelOverCalls, 1);
  EXPECT_EQ(stalled, rate == 0) << "only the rate-0 run stalls";
}

INSTANTIATE_TEST_SUITE_P(Rates, DemoRunAtFrameSteps, ::testing::Values(60, 144, 380, 0));

}  // namespace
}  // namespace qylvane::testing
