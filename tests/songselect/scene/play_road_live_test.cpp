// The whole road against the running local game server: a logged-in player taps a song of the song
// selection, plays it (the cut-in, "game_start", the level scene, all notes but one touched on time),
// comes back, and the run is scored, stored and uploaded; the first upload fails, the retry popup is
// confirmed, and the server counts the play once. A difficulty chosen on the song panel is the one
// loaded and played, and its result is presented over the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "engine/net/http_client.h"
#include "gameplay/chart/chart.h"
#include "gameplay/judge/low_level_touch_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "songselect/results/after_play_presentation.h"
#include "songselect/results/last_result_store.h"
#include "songselect/scene/play_back_lock.h"
#include "tests/songselect/chart_touches.h"
#include "tests/songselect/live_helpers.h"
#include "tests/songselect/scene/level_select_world.h"
#include "tests/support/dev_server.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {
namespace {

using testing::LevelSelectWorld;

constexpr const char* kChart = "chart.lumen.EZ";

class PlayRoadLiveTest : public ::testing::Test {
 protected:
  PlayRoadLiveTest() { account = testing::SignIn(w.world, server); }

  static LevelSelectWorld::Options Online() {
    LevelSelectWorld::Options options;
    options.online = true;
    return options;
  }

  void Await(const std::function<bool()>& done, const char* what) { testing::AwaitServer(w.world, done, what); }

  static InLevel::Chart PackChart(const std::string& id) {
    std::ifstream file(std::string(testing::kDemoPack) + "/charts/" + id + ".json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto chart = InLevel::Chart::Read(text);
    EXPECT_TRUE(chart.ok());
    return chart.ok() ? std::move(chart).value() : InLevel::Chart{};
  }

  static LevelInformation* Level() {
    auto& scenes = engine::SceneLoader::Current();
    for (engine::GameObject* root : scenes.RootObjects(scenes.activeScene()))
      if (auto* info = root->GetComponent<LevelInformation>()) return info;
    return nullptr;
  }

  static NormalModeInLevelController* Controller() {
    for (engine::GameObject* root : engine::World::Current().roots())
      if (auto* made = root->GetComponent<NormalModeInLevelController>()) return made;
    return nullptr;
  }

  int ServerDots() {
    return testing::ServerDots([this](const std::function<bool()>& done, const char* what) { Await(done, what); });
  }

  testing::DevServer server;
  LevelSelectWorld w{Online()};
  AccountControl* account = nullptr;
};

TEST_F(PlayRoadLiveTest, ASongPlayedFromTheSongSelectionIsStoredAndUploadedOnceDespiteARetry) {
  ASSERT_NE(account->user, nullptr);
  const std::string uid = account->user->_id;
  server.SetBalances(uid, 40, 0);
  PaymentService::WriteDots(40);

  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  // Watches the first screen's life: the one after the level is another (it may reuse the address).
  const engine::Ref<LevelSelectControl> first(screen);
  ASSERT_TRUE(w.TapTile("lumen"));
  Await([&] { return !screen->songInfoControl->GetLengthRunning(); }, "the song's length");
  ASSERT_TRUE(w.Tap(LevelSelectWorld::Tab(0)));
  Await([&] { return screen->previewControl->ClipLength() >= 0.1f; }, "the preview clip");
  ASSERT_TRUE(w.Tap(LevelSelectWorld::Panel("Play")));
  ASSERT_TRUE(screen->onPlay);
  // The cut-in shows for 2.5 s before the mode controller is made and the level loads.
  w.world.StepFor(2.3);
  EXPECT_FALSE(InLevelControl::Instance()->controllerSet);
  EXPECT_TRUE(screen->cutIn->activeInHierarchy());
  w.world.StepFor(0.3);
  EXPECT_TRUE(InLevelControl::Instance()->controllerSet);

  // The cut-in, "game_start", then the level after its transition.
  Await([] { return Level() != nullptr; }, "the level scene");
  auto script = std::make_shared<engine::ScriptedInputSource>(testing::TouchAllButOneNote(PackChart(kChart)));
  w.world.runtime().Get<engine::Input>().SetSource(script);
  LowLevelTouchControl::DriveScript(*script, *Level());
  EXPECT_TRUE(BottomBar::BackLock().Locked()) << "the back key stays locked through the level";
  server.FailNext("/game/after_play", 500);

  // Back in the song selection: the first upload fails and asks.
  Await([] { return WindowStack::Current().Top() != nullptr; }, "the retry popup after the level");
  LevelSelectControl* back = LevelSelectControl::Instance();
  ASSERT_TRUE(back);
  EXPECT_FALSE(first) << "a new song selection after the level";
  EXPECT_TRUE(LevelSelectWorld::Shown("SongPanel"));
  EXPECT_FALSE(PlayBackLock::Current().Held());
  ASSERT_TRUE(back->afterPlay);
  EXPECT_FALSE(back->afterPlay->dropItems.has_value());
  const std::string failedBody = server.LastRequest().body;

  WindowStack::Current().Top()->Submit(1);
  Await([&] { return back->afterPlay->dropItems.has_value(); }, "the retried upload");
  EXPECT_EQ(server.LastRequest().path, "/game/after_play");
  EXPECT_EQ(server.LastRequest().body, failedBody) << "the retry sends the same record, gameplay id included";

  const std::optional<LastResult> last = LastResultStore::Load(kChart, uid);
  ASSERT_TRUE(last);
  EXPECT_GT(last->score, 900000);
  EXPECT_EQ(last->miss, 1);
  EXPECT_FALSE(last->isModPlay);
  const BestScore& best = w.levels->GetLevelById("lumen")->chartInfos[0]->bestScore;
  EXPECT_EQ(best.score, last->score);
  EXPECT_FLOAT_EQ(best.completeRate, last->completeRate);
  EXPECT_TRUE(best.isClear);

  // The popup's close, the upload's own input lock and the presentation are over a moment later; the
  // play's count is gone.
  Await([&] { return back->afterPlay->stage() == AfterPlayPresentation::Stage::Done; }, "the presentation's end");
  w.world.StepFor(1.0);
  const int dots = ServerDots();
  EXPECT_GT(dots, 40);
  EXPECT_EQ(PaymentService::Dots(), dots);
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  EXPECT_TRUE(ToastControl::AllowShowToast());
  // The song panel shows the run as its last play and its score as the new best.
  EXPECT_EQ(LevelSelectWorld::TextOf(back->songInfoControl->score), std::to_string(last->score));
  EXPECT_NE(LevelSelectWorld::TextOf(back->songInfoControl->lastResultScore).find(std::to_string(last->score)),
            std::string::npos);
}

TEST_F(PlayRoadLiveTest, TheDifficultyChosenOnTheSongPanelIsPlayedAndItsResultPresentedOverThePanel) {
  constexpr const char* kHard = "chart.lumen.HD";
  ASSERT_NE(account->user, nullptr);
  const std::string uid = account->user->_id;
  server.SetBalances(uid, 40, 0);
  PaymentService::WriteDots(40);

  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen && screen->songInfoControl);
  ASSERT_TRUE(w.TapTile("lumen"));
  const SongInfoControl& panel = *screen->songInfoControl;
  const std::shared_ptr<qylvane::Level> lumen = w.levels->GetLevelById("lumen");
  EXPECT_EQ(LevelSelectWorld::TextOf(panel.musicName), "Lumen Drift");
  EXPECT_EQ(LevelSelectWorld::TextOf(panel.songArtist), lumen->musicInfo->artist);
  EXPECT_EQ(LevelSelectWorld::TextOf(panel.difficultySelectors[1]->difficultyNameText), "HD");
  Await([&] { return !panel.GetLengthRunning(); }, "the song's length");
  EXPECT_EQ(LevelSelectWorld::TextOf(panel.songLength), screen->previewControl->GetTimeString());
  EXPECT_EQ(screen->selectedDifficulty(), 0) << "a new player starts on the easiest";
  ASSERT_TRUE(w.Tap(LevelSelectWorld::Tab(1)));
  EXPECT_EQ(screen->selectedDifficulty(), 1);
  Await([&] { return screen->previewControl->ClipLength() >= 0.1f; }, "the preview clip");
  ASSERT_TRUE(w.Tap(LevelSelectWorld::Panel("Play")));
  ASSERT_TRUE(screen->onPlay);

  // The level is loaded with the chosen slot's chart.
  Await([] { return Level() != nullptr; }, "the level scene");
  NormalModeInLevelController* controller = Controller();
  ASSERT_TRUE(controller);
  ASSERT_TRUE(controller->LevelParams.PlayedDifficulty());
  EXPECT_EQ(controller->LevelParams.PlayedDifficulty()->chartInfo->id, kHard);
  EXPECT_EQ(controller->LevelParams.selectedDifficulty, 1);
  auto script = std::make_shared<engine::ScriptedInputSource>(testing::TouchAllButOneNote(PackChart(kHard)));
  w.world.runtime().Get<engine::Input>().SetSource(script);
  LowLevelTouchControl::DriveScript(*script, *Level());

  // Back in the song selection, the panel opens on the song at once and the presentation runs over it.
  Await(
      [] {
        return LevelSelectControl::Instance() && LevelSelectControl::Instance()->afterPlay &&
               LevelSelectControl::Instance()->afterPlay->stage() != AfterPlayPresentation::Stage::Idle;
      },
      "the presentation after the level");
  LevelSelectControl* back = LevelSelectControl::Instance();
  EXPECT_EQ(back->afterPlay->stage(), AfterPlayPresentation::Stage::LevelOver);
  EXPECT_TRUE(LevelSelectWorld::Shown("SongPanel"));
  EXPECT_EQ(back->selectedDifficulty(), 1) << "the panel keeps the difficulty played";
  Await([&] { return back->afterPlay->dot() != nullptr; }, "the dot gain display");
  Await([&] { return back->afterPlay->stage() == AfterPlayPresentation::Stage::Done; }, "the presentation's end");

  const std::optional<LastResult> last = LastResultStore::Load(kHard, uid);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->miss, 1);
  EXPECT_FALSE(LastResultStore::Load(kChart, uid)) << "nothing is stored for the slot not played";
  EXPECT_EQ(LevelSelectWorld::TextOf(back->songInfoControl->score), std::to_string(last->score));
  EXPECT_EQ(back->afterPlay->dot()->dotText->text(), std::to_string(ServerDots()));
  EXPECT_TRUE(ToastControl::AllowShowToast());
}

}  // namespace
}  // namespace qylvane
