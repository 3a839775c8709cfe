// Steady play allocates nothing: once a level runs, its frames (lines and notes coming into view and
// borrowing pooled renderers, hits with their effects and sounds, holds pinned to their ring, the
// head-up display's combo, a stretch of challenge time beginning and ending with its theme) take no
// memory from the heap.
#include <gtest/gtest.h>

#include <vector>

#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "tests/engine/core/heap_allocation_count.h"
#include "tests/gameplay/level_fixture.h"
#include "tests/gameplay/support/level_rig.h"

namespace qylvane::testing {
namespace {

using engine::testing::HeapAllocationCount;
using InLevel::Line;
using InLevel::Note;

// Two lines of static segments two beats long, with a note every half beat from beat 2 to beat 40:
// taps, drags and one-beat holds in turn (a beat is half a second, a floor unit a second).
InLevel::Chart BusyChart() {
  std::vector<Line> lines(2);
  for (int l = 0; l < 2; ++l) {
    for (int beat = 0; beat <= 48; beat += 2) {
      const float x = (l == 0 ? -0.2f : 0.2f) + (beat % 4) * 0.05f;
      lines[l].linePoints.push_back(Point(static_cast<float>(beat), x, beat * 0.5f));
    }
    for (int i = 0; i < 76; ++i) {
      const float beat = 2.0f + i * 0.5f;
      if (i % 2 != l) continue;
      switch ((i / 2) % 3) {
        case 0: lines[l].notes.push_back(MakeNote(Note::kTap, beat, beat * 0.5f)); break;
        case 1: lines[l].notes.push_back(MakeNote(Note::kDrag, beat, beat * 0.5f)); break;
        default:
          lines[l].notes.push_back(MakeNote(Note::kHold, beat, beat * 0.5f, {beat + 1.0f, 0.0f, (beat + 1.0f) * 0.5f}));
      }
    }
  }
  return MakeChart(std::move(lines));
}

// The busy chart with a stretch of challenge time from beat 10 to beat 14 (5 s to 7 s), in a theme of
// its own.
InLevel::Chart BusyChartWithChallengeTime() {
  InLevel::Chart chart = BusyChart();
  chart.challengeTimes = {InLevel::ChallengeTime{0.0f, 10.0f, 14.0f, 0.5f}};
  chart.themes = {InLevel::Theme{{{20, 24, 40, 255}, {0, 192, 255, 255}, {0, 192, 255, 255}}},
                  InLevel::Theme{{{60, 20, 60, 255}, {255, 120, 200, 255}, {255, 200, 120, 255}}}};
  return chart;
}

struct SteadyCase {
  const char* name;
  InLevel::Chart (*chart)();
};

class SteadyPlay : public ::testing::TestWithParam<SteadyCase> {};

TEST_P(SteadyPlay, FramesOfARunningLevelAllocateNothing) {
  if (!HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  LevelRig rig(1.0 / 64);
  rig.ServeSong(30.0);
  rig.ServeHitSounds();
  NormalModeInLevelController* normal = rig.AddAutoPlayingNormalMode(GetParam().chart());
  ASSERT_NE(normal, nullptr);
  LevelInformation* info = rig.Build();
  ASSERT_NE(info, nullptr);
  // Four seconds into the song: the pools, the routines' memory and the sound players are warm.
  for (int frame = 0; frame < 2000 && info->nowSyncedTime < 4.0f; ++frame) rig.Step();
  ASSERT_GE(info->nowSyncedTime, 4.0f);
  const size_t judgedBefore = normal->receivedJudgements().size();

  HeapAllocationCount count;
  for (int frame = 0; frame < 4 * 64; ++frame) rig.Step();
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_GT(normal->receivedJudgements().size(), judgedBefore + 20) << "the measured frames judged notes";
  EXPECT_FALSE(info->levelOver);
}

INSTANTIATE_TEST_SUITE_P(Charts, SteadyPlay,
                         ::testing::Values(SteadyCase{"Plain", BusyChart},
                                           SteadyCase{"ChallengeTime", BusyChartWithChallengeTime}),
                         [](const ::testing::TestParamInfo<SteadyCase>& info) { return info.param.name; });

}  // namespace
}  // namespace qylvane::testing
