/*
 * Runs the level-start routine against a fake asset provider and a scripted game server, and
 * checks what it leaves behind on success, failure or a stop halfway. A run loads the chart text,
 * reads it, asks the server for a gameplay id and then hands one record to the controller. Load
 * drives that to its end and returns the arguments of the failure callback, so an empty list means
 * success. The recording controller, the provider's handle and cache logs and the server's request
 * list show how far a run came. In the runs checked for it, the chart's handle is given back
 * whatever the outcome.
 */
#include "songselect/level/level_start.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/assets/asset_store.h"
#include "core/audio/music_category.h"
#include "engine/assets/asset_system.h"
#include "engine/assets/text_asset.h"
#include "engine/audio/cue_sheet_data.h"
#include "engine/core/world.h"
#include "engine/testing/fake_asset_provider.h"
#include "gameplay/judge/in_level_settings.h"
#include "gameplay/modes/in_level_control.h"
#include "online/sdk/sdk_helper.h"
#include "tests/online/request/request_world.h"
#include "tests/support/frame_pump.h"
#include "tests/support/stub_sdk.h"

namespace qylvane {
namespace {

using testing::RequestWorld;

// A mode controller that keeps every record it is handed.
class HandOverController : public InLevelController {
 public:
  std::vector<InsideLevelParams> received;

  void GetJudge(JudgeType, float) override {}
  void LevelOver() override {}
  void SetUiColor(engine::Color) override {}
  InsideLevelResult ControllerOver() override { return {}; }
  InsideLevelParams GetInsideLevelParams(LevelInformation*) override { return LevelParams; }
  // The record is copied into the list before it is moved on to the base class; the other way
  // round, the list would keep a moved-from record.
  void SetInsideLevelParams(InsideLevelParams params) override {
    received.push_back(params);
    InLevelController::SetInsideLevelParams(std::move(params));
  }
};

// An empty behaviour whose only job is to own the routine, so that destroying its object stops the
// routine.
class Host : public engine::Behaviour {};

// The data goes in as raw JSON, so a string has to bring its own quotes: passing "gp-77" with its
// quotes gives {"code":0,"message":"","data":"gp-77"}, while null is passed bare.
std::string Envelope(const std::string& dataJson, int code = 0) {
  return R"({"code":)" + std::to_string(code) + R"(,"message":"","data":)" + dataJson + "}";
}

class LevelStartTest : public ::testing::Test {
 protected:
  // The key of the "HD" chart, which is difficulty 1 in the fixture's level and the default of
  // Load.
  static constexpr const char* kChart = "chart.aurora.HD";

  LevelStartTest() {
    rig.world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    SDKHelper::SetImplement(std::make_shared<testing::StubSDK>(rig.server.Url("")));
    rig.world.Create("App").AddComponent<InLevelControl>();
    host = &rig.world.Create("Screen").AddComponent<Host>();
    controller = &rig.world.Create("Controller").AddComponent<HandOverController>();
    // The position in this list is the difficulty number. The empty class and the lower-case "ez"
    // are there for the test of the judge windows.
    level = MakeLevel({"EZ", "HD", "IN", "", "ez"});
    AnswerGameStart(Envelope(R"("gp-77")"));
    // Starting from 0.5 makes a change visible: a success must raise it to 1, and a failed start
    // must leave it alone.
    MusicCategory::SetLowpass(0.5f);
  }

  // Makes one chart for each class name, in the given order. Keys keep the case of the name, so
  // "EZ" and "ez" are separate assets.
  static std::shared_ptr<Level> MakeLevel(const std::vector<std::string>& classes) {
    auto made = std::make_shared<Level>();
    made->id = "aurora";
    made->musicInfo = std::make_shared<MusicInfo>();
    made->musicInfo->id = "aurora-song";
    for (const std::string& name : classes) {
      auto chart = std::make_shared<ChartInfo>();
      chart->id = name == "HD" ? kChart : "chart.aurora." + name;
      chart->level = name;
      made->chartInfos.push_back(std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{}));
    }
    return made;
  }

  void ServeChart(const std::string& key, std::string text) {
    provider->Add(key, std::make_shared<engine::TextAsset>(engine::TextAsset{key, std::move(text)}));
  }

  // Replaces the server's answer for the runs that follow. A 200 is sealed for the request it
  // answers, while any other status sends its body as it stands. Body and status are captured by
  // value because the answer is made after this call has returned.
  void AnswerGameStart(std::string body, int status = 200) {
    rig.Script([body, status](const RequestWorld::Received& request) {
      if (status != 200) return RequestWorld::Reply{status, {}, body};
      return RequestWorld::SealedFor(request, body);
    });
  }

  // Runs the routine to its end; the argument of each onFailed call, in order.
  std::vector<bool> Load(int difficulty = 1) {
    // The callback writes into this local list, which is why the world is stepped until the
    // routine has ended before the list is returned.
    std::vector<bool> failures;
    engine::RoutineHandle run =
        host->StartRoutine(LevelStart::LoadLevel(level, difficulty, engine::Ref<InLevelController>(controller),
                                                 [&failures](bool refused) { failures.push_back(refused); }),
                           "LoadLevel");
    EXPECT_TRUE(testing::StepUntil(rig.world, [&] { return !run.IsRunning(); }));
    return failures;
  }

  // Counts over the whole life of the fixture, so a test that loads several times compares with an
  // earlier reading.
  size_t GameStartsSent() const {
    size_t sent = 0;
    for (const auto& request : rig.server.received()) sent += request.target == "/game/game_start" ? 1 : 0;
    return sent;
  }

  bool CacheCleared(const std::string& key) const {
    for (const std::string& cleared : provider->cacheClears()) {
      if (cleared == key) return true;
    }
    return false;
  }

  RequestWorld rig;
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  Host* host = nullptr;
  HandOverController* controller = nullptr;
  std::shared_ptr<Level> level;
};

TEST_F(LevelStartTest, AChartThatCannotBePlayedFailsWithFalseAndDropsItsDownloadedCopy) {
  struct Case {
    const char* what;
    std::optional<std::string> text;  // none: the asset fails to load
  };
  // The last case marks the lower edge of the tempo: 0.999 is refused here, while the success test
  // starts with exactly 1.0.
  const std::vector<Case> cases = {
      {"a chart asset that fails to load", std::nullopt},
      {"a text of two characters", "{}"},
      {"three characters that read to a chart without tempo", "{ }"},
      {"a text that is not JSON", "not a chart at all"},
      {"a field of the wrong type", R"({"bPM":"fast","lines":[]})"},
      {"a JSON array", "[1, 2, 3]"},
      {"a tempo just below 1", R"({"bPM":0.999,"lines":[]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.text) {
      ServeChart(kChart, *c.text);
    } else {
      provider->AddFailure(kChart);
    }
    const size_t sentBefore = GameStartsSent();
    // One call with false: the failure is reported once, and not as a refusal by the server.
    EXPECT_EQ(Load(), std::vector<bool>{false});
    EXPECT_TRUE(CacheCleared(kChart));
    EXPECT_EQ(provider->LiveHandles(kChart), 0);
    // The store has to let go of the key as well, since the next case serves another text under
    // the same one.
    EXPECT_FALSE(AssetStore::Current().Contains(kChart));
    // A chart that cannot be played must never reach the server, or a play would be opened there
    // for nothing.
    EXPECT_EQ(GameStartsSent(), sentBefore);
  }
  EXPECT_TRUE(controller->received.empty());
  EXPECT_FLOAT_EQ(MusicCategory::Lowpass(), 0.5f);
}

TEST_F(LevelStartTest, AGameStartFailureKeepsTheChartAndTellsWhetherTheServerRefused) {
  struct Case {
    const char* what;
    std::string body;
    int status;
    bool refused;
  };
  // The HTTP status decides what counts as a refusal: 401, 403 and 503 do, even when the body has
  // a code of its own. A 500, or a 200 that brings an error code or an empty id, is an ordinary
  // failure.
  const std::vector<Case> cases = {
      {"signed out (401)", "", 401, true},
      {"refused (403)", "", 403, true},
      {"maintenance (503)", "", 503, true},
      {"a refusal whose body carries a code of its own", R"({"code":12,"message":"banned"})", 403, true},
      {"another HTTP failure", "", 500, false},
      {"a server code", Envelope("null", 1), 200, false},
      {"an empty gameplay id", Envelope(R"("")"), 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServeChart(kChart, R"({"bPM":120,"lines":[]})");
    AnswerGameStart(c.body, c.status);
    // Release counts add up over the cases, so each run is measured by its difference, which must
    // be exactly one.
    const int releasesBefore = provider->ReleaseCount(kChart);
    EXPECT_EQ(Load(), std::vector<bool>{c.refused});
    EXPECT_EQ(provider->ReleaseCount(kChart), releasesBefore + 1);
    EXPECT_EQ(provider->LiveHandles(kChart), 0);
  }
  // The chart itself was good, so its downloaded copy stays, unlike after a chart that could not
  // be read.
  EXPECT_TRUE(provider->cacheClears().empty());
  EXPECT_TRUE(controller->received.empty());
  EXPECT_FLOAT_EQ(MusicCategory::Lowpass(), 0.5f);
}

TEST_F(LevelStartTest, ASuccessHandsTheControllerOneRecordAndOpensTheSongs) {
  ServeChart(kChart, R"({"bPM":1.0,"lines":[]})");
  EXPECT_TRUE(Load(1).empty());

  ASSERT_EQ(controller->received.size(), 1u);
  const InsideLevelParams& params = controller->received.front();
  EXPECT_EQ(params.gameplayId, "gp-77");
  EXPECT_EQ(params.levelInfo, level);
  EXPECT_EQ(params.selectedDifficulty, 1);
  EXPECT_FLOAT_EQ(params.chart.bPM, 1.0f);
  EXPECT_EQ(params.judgeData, InLevelSettings::JudgeDataList()[1]);
  EXPECT_EQ(params.musicId, "aurora-song");
  EXPECT_FLOAT_EQ(MusicCategory::Lowpass(), 1.0f);
  // The text is released once even on success, because the record carries the chart already read
  // from it.
  EXPECT_EQ(provider->ReleaseCount(kChart), 1);
  EXPECT_TRUE(provider->cacheClears().empty());
  EXPECT_EQ(GameStartsSent(), 1u);
}

TEST_F(LevelStartTest, TheJudgeWindowsFollowTheExactDifficultyClass) {
  // Difficulties of the fixture level: "EZ", "HD", "IN", "" and "ez".
  const std::vector<size_t> rows = {0, 1, 2, 2, 2};
  for (size_t difficulty = 0; difficulty < rows.size(); ++difficulty) {
    ServeChart(level->chartInfos[difficulty]->chartInfo->id, R"({"bPM":120,"lines":[]})");
    EXPECT_TRUE(Load(static_cast<int>(difficulty)).empty());
    // An assertion rather than an expectation, because back() on an empty list would be undefined.
    ASSERT_EQ(controller->received.size(), difficulty + 1);
    EXPECT_EQ(controller->received.back().judgeData, InLevelSettings::JudgeDataList()[rows[difficulty]])
        << "class '" << level->chartInfos[difficulty]->chartInfo->level << "'";
  }
}

TEST_F(LevelStartTest, ADifficultyOutsideTheLevelOrAKeyHeldAsAnotherTypeFailsWithFalse) {
  // The level has five difficulties, 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(Load(5), std::vector<bool>{false});
  EXPECT_EQ(Load(-1), std::vector<bool>{false});

  provider->Add(kChart, std::make_shared<engine::CueSheetData>());
  // This handle keeps the key occupied by a cue sheet while the routine asks for a text under it,
  // so it is released only after the run.
  auto other = AssetStore::Current().Get<engine::CueSheetData>(kChart);
  EXPECT_EQ(Load(1), std::vector<bool>{false});
  other->Release();
  EXPECT_EQ(GameStartsSent(), 0u);
}

TEST_F(LevelStartTest, ARoutineStoppedWhileTheChartLoadsStillGivesTheTextBackOnce) {
  // The load takes longer than the single step before the host is destroyed, so the routine is
  // stopped while it waits. The eight frames afterwards let the late text arrive, and it must
  // still be given back.
  provider->Add(kChart, std::make_shared<engine::TextAsset>(engine::TextAsset{kChart, R"({"bPM":120})"}),
                engine::testing::FakeAssetScript().Delayed(5));
  std::vector<bool> failures;
  host->StartRoutine(LevelStart::LoadLevel(level, 1, engine::Ref<InLevelController>(controller),
                                           [&](bool refused) { failures.push_back(refused); }),
                     "LoadLevel");
  rig.world.Step();
  engine::Destroy(&host->gameObject());
  rig.world.StepFrames(8);
  EXPECT_EQ(provider->LiveHandles(kChart), 0);
  EXPECT_FALSE(AssetStore::Current().Contains(kChart));
  // A stopped routine reports nothing; the failure callback belongs to runs that end by
  // themselves.
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(GameStartsSent(), 0u);
}

}  // namespace
}  // namespace qylvane
