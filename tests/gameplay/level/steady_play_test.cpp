// Steady play allocates nothing: once a level runs, its frames (lines and notes coming into view and
// borrowing pooled renderers, hits with their effects and sounds, holds pinned to their ring, the
// head-up display's combo) take no memory from the heap.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/chart_info.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_difference.h"
#include "core/save/mods_control.h"
#include "engine/core/templates.h"
#include "gameplay/judge/in_level_settings.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/modes/normal_mode_template.h"
#include "tests/engine/audio/sound_bytes.h"
#include "tests/engine/core/heap_allocation_count.h"
#include "tests/gameplay/level_fixture.h"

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

class SteadyPlay : public LevelFixture {
 protected:
  // The level played by the normal-mode controller with auto play, its song and hit sounds served.
  LevelInformation& Play() {
    ServeSong(30.0);
    for (const char* sound : {LevelScene::kTapSound, LevelScene::kDragSound}) {
      provider->Add(sound, std::make_shared<engine::CueSheetData>(engine::CueSheetData{
                               sound, testaudio::Tone(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 441)}));
    }
    ModsControl::SetAutoPlay(true);
    NormalModeTemplate::Register();
    engine::GameObject* object = engine::Instantiate(NormalModeTemplate::kKey);
    EXPECT_NE(object, nullptr);
    normal = object->GetComponent<NormalModeInLevelController>();
    auto chartInfo = std::make_shared<ChartInfo>();
    chartInfo->id = "busy";
    chartInfo->level = "IN";
    auto level = std::make_shared<Level>();
    level->id = "busy";
    level->chartInfos.push_back(std::make_shared<LevelDifference>(chartInfo, std::map<std::string, engine::Color>{}));
    normal->SetInsideLevelParams(
        InsideLevelParams("steady", level, 0, BusyChart(), InLevelSettings::JudgeDataFor("IN"), "song"));
    root = &LevelScene::Build();
    Step();
    return *root->GetComponent<LevelInformation>();
  }

  NormalModeInLevelController* normal = nullptr;
};

TEST_F(SteadyPlay, FramesOfARunningLevelAllocateNothing) {
  if (!HeapAllocationCount::Available()) GTEST_SKIP() << "no malloc hooks in this build";
  LevelInformation& info = Play();
  // Four seconds into the song: the pools, the routines' memory and the sound players are warm.
  for (int frame = 0; frame < 2000 && info.nowSyncedTime < 4.0f; ++frame) Step();
  ASSERT_GE(info.nowSyncedTime, 4.0f);
  const size_t judgedBefore = normal->receivedJudgements().size();

  HeapAllocationCount count;
  for (int frame = 0; frame < 4 * 64; ++frame) Step();
  EXPECT_EQ(count.allocations(), 0u);
  EXPECT_GT(normal->receivedJudgements().size(), judgedBefore + 20) << "the measured frames judged notes";
  EXPECT_GT(normal->state().nowCombo, 20);
  EXPECT_FALSE(info.levelOver);
}

}  // namespace
}  // namespace qylvane::testing
