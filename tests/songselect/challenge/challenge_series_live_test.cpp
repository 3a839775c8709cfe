// A newcomer's challenge series against the running local game server, through the challenge screen:
// a logged-in player of batch 2 plays the first challenge and, later, the final one, each a real run
// through the level scene with every note but one touched on time. Each pass plays the card's clear
// animation, and the drops reach the balances only at its end; the final level's first upload fails,
// the retry is confirmed and counted once, and its pass lifts the newcomers' gate: the screen shows the
// main menu's gated pages again, and what the menu reads at its next start (the challenge progress of
// the user record) no longer gates them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "engine/net/http_client.h"
#include "gameplay/judge/low_level_touch_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/in_level_controller.h"
#include "menu/carousel/page_rules.h"
#include "online/payment/payment_service.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "songselect/scene/play_back_lock.h"
#include "tests/songselect/challenge/challenge_world.h"
#include "tests/songselect/chart_touches.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::ChallengeWorld;
using testing::LevelSelectWorld;

class ChallengeSeriesLiveTest : public ::testing::Test {
 protected:
  ChallengeSeriesLiveTest() {
    testing::DevUserSpec spec;
    spec.userBatch = menu::PageRules::kGatedBatch;
    const testing::DevUser newcomer = server.CreateUser(spec);
    GameServerSettings settings = testing::SettingsOf(server.ClientConfig());
    settings.token = newcomer.token;
    MyRequest::Configure(settings);
    cw.w.world.runtime().Get<engine::HttpClient>();
    DesktopSDK::Settings sdk;
    sdk.serverUrl = settings.serverUrl;
    sdk.token = settings.token;
    DesktopSDK::Install(sdk);
    QylvaneServer::InstallAsSDKTransport();
    account = &cw.w.world.Create("Session").AddComponent<AccountControl>();
    cw.w.world.Step();
    bool finished = false;
    bool failed = false;
    account->Login([&] { finished = true; }, [&] { failed = true; });
    Await([&] { return finished || failed; }, "the login");
    EXPECT_TRUE(finished);
    ChallengeControl::InstallPageButtonHidden(
        [this](int32_t page, bool hidden) { pageButtons.emplace_back(page, hidden); });
  }

  static LevelSelectWorld::Options Online() {
    LevelSelectWorld::Options options;
    options.online = true;
    return options;
  }

  void Await(const std::function<bool()>& done, const char* what) { testing::AwaitServer(cw.w.world, done, what); }

  static LevelInformation* Level() {
    auto& scenes = engine::SceneLoader::Current();
    for (engine::GameObject* root : scenes.RootObjects(scenes.activeScene()))
      if (auto* info = root->GetComponent<LevelInformation>()) return info;
    return nullptr;
  }

  static InLevel::Chart PackChart(const std::string& chartId) {
    std::ifstream file(std::string(testing::kDemoPack) + "/charts/chart.challenge." + chartId + ".Chart.json",
                       std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto chart = InLevel::Chart::Read(text);
    EXPECT_TRUE(chart.ok()) << chartId;
    return chart.ok() ? std::move(chart).value() : InLevel::Chart{};
  }

  // From the screen opened on the level's card: its play button, the level played, and the return.
  ChallengeControl* PlayThroughTheScreen(int32_t levelId, const std::function<void()>& beforeTheRun = {}) {
    ChallengeControl::SaveLastLevelId(levelId);
    ChallengeControl* screen = cw.Enter();
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    cw.w.world.StepFor(1.5);
    EXPECT_TRUE(screen->currentLevelItem() && screen->currentLevelItem()->LevelId() == levelId);
    engine::testing::WidgetDriver ui(cw.w.world);
    EXPECT_TRUE(ui.Tap(ChallengeWorld::Path(ChallengeWorld::Card(levelId) + "/Details/Play")));
    EXPECT_TRUE(screen->onPlay());
    Await([] { return Level() != nullptr; }, "the level scene");
    const ChallengeLevelInfo* level = ChallengeControl::ChallengeLevelTable()->GetLevelById(levelId);
    auto script = std::make_shared<engine::ScriptedInputSource>(testing::TouchAllButOneNote(PackChart(level->chartId)));
    cw.w.world.runtime().Get<engine::Input>().SetSource(script);
    LowLevelTouchControl::DriveScript(*script, *Level());
    if (beforeTheRun) beforeTheRun();
    Await([] { return Level() == nullptr && ChallengeControl::Instance() != nullptr; }, "the way back");
    return ChallengeControl::Instance();
  }

  User& Player() { return *account->user; }

  std::vector<ChallengeProgressItem> ServerProgress() {
    std::optional<std::vector<ChallengeProgressItem>> progress;
    QylvaneServer::FetchUserInfo([&](const User& u) { progress = u.challengeProgress; },
                                 [&](const QylvaneServer::ErrorResult&) { progress.emplace(); });
    Await([&] { return progress.has_value(); }, "fetch_user_info");
    return progress.value_or(std::vector<ChallengeProgressItem>{});
  }

  testing::DevServer server;
  ChallengeWorld cw{Online()};
  AccountControl* account = nullptr;
  std::vector<std::pair<int32_t, bool>> pageButtons;
};

TEST_F(ChallengeSeriesLiveTest, ANewcomersPassOfTheFinalLevelLiftsTheGateAndEveryDropArrivesOnce) {
  ASSERT_NE(account->user, nullptr);
  ASSERT_EQ(ChallengeControl::ChallengeLevelTable()->challengeLevelInfos().size(), 10u) << "the login's table";
  EXPECT_TRUE(menu::PageRules::FirstPagesHidden(Player().userBatch, Player().challengeProgress))
      << "gated at the start";
  const int dots = PaymentService::Dots();

  // The first challenge: a first pass.
  ChallengeControl* back = PlayThroughTheScreen(1002);
  ASSERT_TRUE(back);
  EXPECT_TRUE(TouchBlocker::Blocked()) << "input waits for the upload";
  Await([&] { return back->recordChanged(); }, "the first challenge's upload");
  EXPECT_FALSE(PlayBackLock::Current().Held()) << "the play's back count came back with the return";
  Await([] { return !BottomBar::BackLock().Locked(); }, "the back key after the return's transition");
  EXPECT_EQ(ChallengeControl::RecordProgress(), (std::vector<ChallengeProgressItem>{{1002, true}}));
  EXPECT_EQ(PaymentService::Dots(), dots) << "the drops wait for the clear animation";
  EXPECT_TRUE(TouchBlocker::Blocked());
  EXPECT_FALSE(ChallengeWorld::Item(1002)->IsPass()) << "the card shows the old state until the CLEAR";
  cw.w.world.StepFor(4.1);
  EXPECT_EQ(PaymentService::Dots(), dots + 10);
  EXPECT_TRUE(back->getItemDispControl->Shown()) << "and the items received are shown";
  // The items panel holds input a moment itself, then the screen is free.
  cw.w.world.StepFor(1.5);
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_TRUE(ChallengeWorld::Item(1002)->IsPass());
  EXPECT_EQ(LevelSelectWorld::TextOf(ChallengeWorld::Item(1002)->buttonText), "Retry");
  EXPECT_TRUE(pageButtons.empty()) << "only the final level lifts the gate";
  EXPECT_TRUE(ChallengeWorld::Shown("Content/FinalHint"));

  // The final level, whose first upload fails.
  ASSERT_TRUE(back->Back());
  cw.w.world.StepFor(1.0);
  back = PlayThroughTheScreen(1008, [this] { server.FailNext("/game/after_play_in_challenge", 500); });
  ASSERT_TRUE(back);
  Await([] { return WindowStack::Current().Top() != nullptr; }, "the retry popup");
  cw.w.world.StepFor(1.5);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "the failure gives the input back";
  const std::string failedBody = server.LastRequest().body;
  WindowStack::Current().Top()->Submit(1);
  Await([&] { return back->recordChanged(); }, "the retried upload");
  EXPECT_EQ(server.LastRequest().body, failedBody) << "the retry sends the same record";
  EXPECT_TRUE(TouchBlocker::Blocked()) << "the retry holds the input again";
  EXPECT_EQ(pageButtons, (std::vector<std::pair<int32_t, bool>>{{0, false}, {1, false}}));
  EXPECT_FALSE(ChallengeWorld::Shown("Content/FinalHint"));
  EXPECT_FALSE(menu::PageRules::FirstPagesHidden(Player().userBatch, ChallengeControl::RecordProgress()));
  cw.w.world.StepFor(4.6);
  EXPECT_EQ(PaymentService::Dots(), dots + 60);
  EXPECT_EQ(PaymentService::Coin(), 1);
  cw.w.world.StepFor(1.5);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "given back once at the end of the clear";

  // What the menu reads when it starts again: the user record's progress, as the server keeps it.
  const std::vector<ChallengeProgressItem> stored = ServerProgress();
  EXPECT_FALSE(menu::PageRules::FirstPagesHidden(Player().userBatch, stored));
  EXPECT_EQ(stored, ChallengeControl::RecordProgress());
  EXPECT_EQ(testing::ServerDots([this](const std::function<bool()>& done, const char* what) { Await(done, what); }),
            dots + 60)
      << "the retried upload was counted once";
}

// A level of another series has no card on the screen: its pass is granted at once and input is
// free again.
TEST_F(ChallengeSeriesLiveTest, APassOfALevelWithoutACardGrantsItsDropsAtOnceAndHoldsNothing) {
  const int dots = PaymentService::Dots();
  ChallengeControl::SaveLastLevelId(2001);
  InsideLevelResult& perfect = cw.w.world.Create("Run").AddComponent<testing::StandInRun>().result;
  perfect.allComboNum = 40;
  perfect.perfect = 40;
  ChallengeControl* screen = cw.Enter();
  ASSERT_TRUE(screen);
  Await([&] { return screen->recordChanged(); }, "the upload");
  EXPECT_EQ(PaymentService::Dots(), dots + 30);
  EXPECT_EQ(ChallengeControl::RecordProgress(), (std::vector<ChallengeProgressItem>{{2001, true}}));
  Await([] { return !TouchBlocker::Blocked(); }, "the input");
  EXPECT_FLOAT_EQ(screen->carousel().newPosition, 0.0f) << "the row opens on its first card";
  EXPECT_TRUE(pageButtons.empty());
}

}  // namespace
}  // namespace qylvane
