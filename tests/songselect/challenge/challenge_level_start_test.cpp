// The challenge screen's chart loader on a test world with scripted assets: a playable chart reaches
// the challenge controller as a challenge run, every unusable one fails, drops its downloaded copy,
// and hands the controller nothing.
#include "songselect/challenge/challenge_level_start.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/asset_store.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/text_asset.h"
#include "engine/core/world.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"
#include "gameplay/judge/in_level_settings.h"
#include "gameplay/modes/in_level_control.h"

namespace qylvane {
namespace {

// Has no behaviour of its own; it is there because a routine has to be started on a component.
class Host : public engine::Behaviour {};

// Reads the chart from the built content pack. A missing file gives an empty string rather than an
// error, so callers check the text before relying on it.
std::string PackChart(const std::string& chartId) {
  std::ifstream file(std::string(QV_BINARY_DIR) + "/content/pack/charts/chart.challenge." + chartId + ".Chart.json",
                     std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class ChallengeLevelStartTest : public ::testing::Test {
 protected:
  ChallengeLevelStartTest() {
    // The test keeps its own pointer to the provider, to script what the loader finds and to read
    // back which copies it dropped.
    world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    world.Create("App").AddComponent<InLevelControl>();
    host = &world.Create("Screen").AddComponent<Host>();
    controller = &world.Create("Controller").AddComponent<ChallengeInLevelController>();
    level.id = 1002;
    level.chartId = "ember_trial";
    level.type = 1;
    level.passRate = 0.6f;
  }

  // The key is built from the level as it stands, so chartId has to be set before this is called.
  void Serve(const std::string& text) {
    const std::string key = ChallengeLevelStart::ChartKey(level);
    provider->Add(key, std::make_shared<engine::TextAsset>(engine::TextAsset{key, text}));
  }

  // Runs the routine to its end; the argument of each onFailed call.
  std::vector<bool> Load() {
    // An empty list means the chart was handed over; {false} means onFailed was called exactly
    // once, with false.
    std::vector<bool> failures;
    engine::RoutineHandle run =
        host->StartRoutine(ChallengeLevelStart::LoadLevel(level, engine::Ref<ChallengeInLevelController>(controller),
                                                          [&failures](bool flag) { failures.push_back(flag); }),
                           "LoadLevel");
    EXPECT_TRUE(world.StepUntil([&] { return !run.IsRunning(); }));
    return failures;
  }

  // Searches everything cleared since the test began, so a test that loads several charts needs a
  // different chartId for each.
  bool CacheCleared() const {
    for (const std::string& key : provider->cacheClears())
      if (key == ChallengeLevelStart::ChartKey(level)) return true;
    return false;
  }

  engine::testing::TestWorld world;
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  Host* host = nullptr;
  ChallengeInLevelController* controller = nullptr;
  ChallengeLevelInfo level;
};

TEST_F(ChallengeLevelStartTest, APlayableChartIsHandedOverAsAChallengeRunOfTheEasiestClass) {
  const std::string text = PackChart("ember_trial");
  // Without this check a missing pack file would look like a fault in the loader.
  ASSERT_GT(text.size(), 100u) << "the pack's chart";
  Serve(text);
  EXPECT_TRUE(Load().empty());
  const InsideLevelParams& params = controller->LevelParams;
  // The key is the pack's file name without ".json".
  EXPECT_EQ(ChallengeLevelStart::ChartKey(level), "chart.challenge.ember_trial.Chart");
  EXPECT_EQ(params.gameplayId, "challenge_play");
  EXPECT_EQ(params.levelInfo, nullptr);
  EXPECT_EQ(params.selectedDifficulty, 0);
  EXPECT_EQ(params.musicId, "challenge.ember_trial");
  EXPECT_FALSE(params.chart.lines.empty());
  // The judge data is the list's first entry, in step with selectedDifficulty being 0.
  EXPECT_EQ(params.judgeData, InLevelSettings::JudgeDataList().at(0));
  EXPECT_EQ(controller->levelId, 1002);
  EXPECT_FLOAT_EQ(controller->passRate, 0.6f);
  // A successful load keeps the downloaded copy; only the failures drop it.
  EXPECT_FALSE(CacheCleared());
}

TEST_F(ChallengeLevelStartTest, AnUnusableChartFailsDropsItsCopyAndHandsOverNothing) {
  std::string slowTempo = PackChart("ember_trial");
  // Replaces everything from the key up to the next comma or brace, so a member such as "bPM":120
  // becomes "bPM":0.5 and the rest of the chart stays playable. The tempo is then the only reason
  // for it to be refused.
  const size_t bpm = slowTempo.find("\"bPM\":");
  // Going on with npos would make the replace below throw.
  ASSERT_NE(bpm, std::string::npos);
  const size_t end = slowTempo.find_first_of(",}", bpm);
  slowTempo.replace(bpm, end - bpm, "\"bPM\":0.5");
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a bPM below 1", slowTempo},
      {"two characters", "{}"},
      {"no text", ""},
      {"not JSON", "chart?"},
      {"a truncated chart", slowTempo.substr(0, slowTempo.size() / 2)},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    // A fresh id gives each case its own key, so a copy dropped in an earlier round cannot satisfy
    // CacheCleared in this one.
    level.chartId = "broken_" + std::to_string(i);
    Serve(cases[i].text);
    EXPECT_EQ(Load(), std::vector<bool>{false});
    // All the cases share one controller, so an id left by any earlier round would show here too.
    EXPECT_TRUE(controller->LevelParams.gameplayId.empty());
    EXPECT_TRUE(CacheCleared());
  }
}

TEST_F(ChallengeLevelStartTest, AMissingOrFailedTextFails) {
  // Nothing has been served yet, so the provider does not know the key. The second load uses the
  // same key after a failure has been scripted for it.
  EXPECT_EQ(Load(), std::vector<bool>{false}) << "no such key";
  provider->AddFailure(ChallengeLevelStart::ChartKey(level));
  EXPECT_EQ(Load(), std::vector<bool>{false}) << "a failed load";
  EXPECT_TRUE(controller->LevelParams.gameplayId.empty());
}

}  // namespace
}  // namespace qylvane
