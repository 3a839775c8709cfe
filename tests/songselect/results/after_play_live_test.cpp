// A finished run of a logged-in player processed against the running local game server: it is scored,
// stored and uploaded with its gameplay id, a failed upload is sent again with the same record or given
// up, and a failure the request layer has already told opens no second popup.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/save/chosen_mods.h"
#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/text/json_document.h"
#include "online/payment/payment_service.h"
#include "online/server/qylvane_server.h"
#include "songselect/results/after_play_presentation.h"
#include "songselect/results/after_play_processing.h"
#include "songselect/results/after_play_templates.h"
#include "songselect/results/last_result_store.h"
#include "tests/online/session/live_session_test.h"
#include "tests/songselect/live_helpers.h"
#include "ui/kit/node.h"
#include "ui/popups/window_stack.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {
namespace {

// Each test starts logged in with 40 dots and one level holding a single HD chart. The callbacks
// from Watch write into the fixture's fields, and the tests wait on those fields while the real
// request is under way.
class AfterPlayLiveTest : public testing::LiveSessionTest {
 protected:
  static constexpr const char* kChart = "chart.lumen.HD";

  AfterPlayLiveTest() {
    // The retry popup takes its title from system.error, so the tests can tell it from the request
    // layer's window by the text "Error".
    MultiLanguageService::LoadText("system.error=Error\nsystem.uploadFailed=The result was not uploaded. Again?\n");
    LogIn();
    // The balance is set on the server and in the local store alike. Later checks compare both
    // with 40 plus the granted gain, so the two have to start equal.
    server.SetBalances(account->user->_id, 40, 0);
    PaymentService::WriteDots(40);
    level = std::make_shared<Level>();
    level->id = "lumen";
    auto chart = std::make_shared<ChartInfo>();
    chart->id = kChart;
    chart->level = "HD";
    level->chartInfos.push_back(std::make_shared<LevelDifference>(chart, std::map<std::string, engine::Color>{}));
  }

  std::string GameplayId() {
    // The optional stays empty until one of the callbacks has run. A refused request stores an
    // empty string, so the wait ends and the check below reports the failure instead of the wait
    // running out.
    std::optional<std::string> id;
    QylvaneServer::GameStart([&](const std::string& answered) { id = answered; },
                             [&](const QylvaneServer::ErrorResult&) { id = ""; });
    Await([&] { return id.has_value(); }, "game_start");
    EXPECT_FALSE(id->empty());
    return *id;
  }

  // A clean run of 100 units: 90 perfect, 10 max perfect in 10 challenge-time units.
  InsideLevelResult GoodRun() {
    // The figures are chosen to give round results: the rate is 190 / 200 plus a fifth of 10 / 10,
    // so 1.15 or 115 percent, and the score is a million for 100 hits of 100 plus 10 * 100, so
    // 1001000.
    InsideLevelResult r;
    r.gameplayId = GameplayId();
    r.level = level;
    r.chartInfo = level->chartInfos[0];
    r.allComboNum = 100;
    r.maxComboScore = 200;
    r.comboScore = 190;
    r.challengeTimeComboNum = 10;
    r.perfect = 90;
    r.maxPerfect = 10;
    r.maxCombo = 100;
    r.life = 1.0f;
    r.judgeCount[9] = 100;
    return r;
  }

  // Builds callbacks that log their order in events and keep what they were given. They hold a
  // pointer to the fixture, so they must not be called after the test has ended.
  AfterPlayProcessing::Presentation Watch() {
    AfterPlayProcessing::Presentation p;
    p.nothingRecorded = [this] { events.push_back("nothing recorded"); };
    p.levelOver = [this](const std::string& json, std::shared_ptr<Level> rose) {
      levelOverJson = json;
      // A non-null level is how the processing says that the best rate went up; the log keeps that
      // as a different entry.
      events.push_back(rose ? "level over, rate rose" : "level over");
    };
    p.upload.granted = [this](const AfterPlayResult& answer) {
      granted = answer;
      events.push_back("granted");
    };
    p.upload.dropsDecided = [this](std::vector<OwnedItemInfo> items, std::vector<ExtraData>) {
      drops = std::move(items);
      events.push_back("drops decided");
    };
    return p;
  }

  // Asks the server itself instead of reading the local balance, and a failed request gives -1 so
  // that the wait ends. This sends a request of its own, so a test reads LastRequest before
  // calling it.
  int ServerDots() {
    std::optional<int> dots;
    QylvaneServer::FetchUserInfo([&](const User& u) { dots = u.dot; },
                                 [&](const QylvaneServer::ErrorResult&) { dots = -1; });
    Await([&] { return dots.has_value(); }, "fetch_user_info");
    return *dots;
  }

  // Looks at the latest request alone, so the answer is 0 or 1; it has to be called before other
  // traffic follows the run under test.
  size_t AfterPlaysReceived() {
    const testing::ReceivedRequest last = server.LastRequest();
    return last.path == "/game/after_play" ? 1 : 0;
  }

  std::shared_ptr<Level> level;
  std::vector<std::string> events;
  std::string levelOverJson;
  // Optional, so that a callback that has not run differs from one that ran with nothing to give:
  // an abandoned upload leaves drops set but empty and granted unset.
  std::optional<AfterPlayResult> granted;
  std::optional<std::vector<OwnedItemInfo>> drops;
};

TEST_F(AfterPlayLiveTest, AFinishedRunIsScoredStoredAndUploadedWithItsGameplayId) {
  const InsideLevelResult run = GoodRun();
  const auto recorded = AfterPlayProcessing::Process(run, Watch());
  ASSERT_TRUE(recorded);
  // Stored and presented at once; the answer comes later.
  EXPECT_EQ(events, std::vector<std::string>{"level over, rate rose"});
  // Saving the same record again returns the text it was stored as, which must be the very text
  // the presentation was handed.
  EXPECT_EQ(levelOverJson, LastResultStore::Save(kChart, account->user->_id, recorded->lastResult));
  EXPECT_EQ(LastResultStore::Load(kChart, account->user->_id), recorded->lastResult);
  // The processing merges the result into the level object shared with the test, before the server
  // has answered.
  EXPECT_EQ(level->chartInfos[0]->bestScore.score, 1001000);
  EXPECT_FLOAT_EQ(level->chartInfos[0]->bestScore.completeRate, 115.0f);

  Await([&] { return granted.has_value(); }, "after_play");
  // The drops are reported before the grant, an order the presentation has to cope with when both
  // come from one answer.
  EXPECT_EQ(events, (std::vector<std::string>{"level over, rate rose", "drops decided", "granted"}));
  const testing::ReceivedRequest sent = server.LastRequest();
  EXPECT_EQ(sent.path, "/game/after_play");
  const auto body = engine::ParseJsonDocument(sent.body);
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["gameplayId"].get<std::string>(), run.gameplayId);
  EXPECT_EQ((*body)["trackAssetId"].get<std::string>(), "track.lumen");
  EXPECT_EQ((*body)["score"].get<int>(), 1001000);
  EXPECT_EQ(PaymentService::Dots(), granted->newDot);
  // The balance before the play was 40, so the server's new total and its gain must agree with
  // each other as well as with the local store.
  EXPECT_EQ(granted->newDot, 40 + granted->deltaDot);
  EXPECT_GT(granted->deltaDot, 0);
  EXPECT_EQ(ServerDots(), granted->newDot);
  EXPECT_EQ(WindowStack::Current().Count(), 0u);
}

TEST_F(AfterPlayLiveTest, AFailedUploadIsSentAgainWithTheSameRecordAndItsDotsCountOnce) {
  // One failure is queued, so the first upload gets a 500 and the second one goes through to the
  // server.
  server.FailNext("/game/after_play", 500);
  AfterPlayProcessing::Process(GoodRun(), Watch());
  Await([] { return WindowStack::Current().Top() != nullptr; }, "the retry popup");
  // Copied before the popup is answered, because the second upload replaces the server's last
  // request.
  const std::string firstBody = server.LastRequest().body;
  WindowControl* popup = WindowStack::Current().Top();
  EXPECT_EQ(popup->titleText->text(), "Error");
  EXPECT_FALSE(granted);

  // Button 1 sends the upload again; button 0, used in the give-up test, abandons it.
  popup->Submit(1);
  Await([&] { return granted.has_value(); }, "the retried after_play");
  EXPECT_EQ(server.LastRequest().body, firstBody);
  EXPECT_EQ(ServerDots(), 40 + granted->deltaDot);
  EXPECT_EQ(PaymentService::Dots(), 40 + granted->deltaDot);
}

TEST_F(AfterPlayLiveTest, AnUploadSentAgainAfterItsAnswerWasLostIsCountedOnce) {
  const InsideLevelResult run = GoodRun();
  const auto recorded = AfterPlayProcessing::Process(run, Watch());
  ASSERT_TRUE(recorded);
  Await([&] { return granted.has_value(); }, "after_play");
  // The first answer is copied because granted is cleared and then filled again by the repeated
  // upload.
  const AfterPlayResult first = *granted;
  ASSERT_GT(first.deltaDot, 0);
  EXPECT_EQ(ServerDots(), 40 + first.deltaDot);

  // The same record again, as a retry sends it when the first answer never arrived.
  granted.reset();
  // The parameters are built from the same run and the same stored record, so the gameplay id is
  // the same too. Counting the play twice would leave 40 plus twice the gain.
  AfterPlayUpload::Start(QylvaneServer::BuildResultParams(run, recorded->lastResult), -1, Watch().upload);
  Await([&] { return granted.has_value(); }, "the repeated after_play");
  EXPECT_EQ(granted->newDot, first.newDot);
  EXPECT_EQ(ServerDots(), 40 + first.deltaDot);
  EXPECT_EQ(PaymentService::Dots(), 40 + first.deltaDot);
}

TEST_F(AfterPlayLiveTest, GivingTheUploadUpLetsThePresentationGoOnWithoutDrops) {
  server.FailNext("/game/after_play", 500);
  AfterPlayProcessing::Process(GoodRun(), Watch());
  Await([] { return WindowStack::Current().Top() != nullptr; }, "the retry popup");
  WindowStack::Current().Top()->Submit(0);
  world.StepFor(0.5);
  // Giving up must still report drops, as an empty list, since the presentation waits for that
  // decision before it can move on.
  ASSERT_TRUE(drops);
  EXPECT_TRUE(drops->empty());
  EXPECT_FALSE(granted);
  EXPECT_EQ(ServerDots(), 40);
  // The run is still kept here.
  EXPECT_TRUE(LastResultStore::Load(kChart, account->user->_id));
}

class AfterPlayToldFailureTest : public AfterPlayLiveTest, public ::testing::WithParamInterface<int> {};

TEST_P(AfterPlayToldFailureTest, OpensNoRetryPopupOverTheRequestLayersWindow) {
  server.FailNext("/game/after_play", GetParam());
  AfterPlayProcessing::Process(GoodRun(), Watch());
  Await([] { return WindowStack::Current().Top() != nullptr; }, "the request layer's window");
  // Gives a second popup time to open, so that the count of 1 below means something.
  world.StepFor(0.5);
  EXPECT_EQ(WindowStack::Current().Count(), 1u);
  EXPECT_NE(WindowStack::Current().Top()->titleText->text(), "Error");
  EXPECT_FALSE(drops);
  EXPECT_FALSE(granted);
}

// With these codes the request layer opens its own window, unlike the 500 used above, which leads
// to the retry popup.
INSTANTIATE_TEST_SUITE_P(SignedOutRefusedOrInMaintenance, AfterPlayToldFailureTest, ::testing::Values(401, 403, 503));

TEST_F(AfterPlayLiveTest, ARunLeftFromThePauseScreenOrAutoPlayedRecordsAndSendsNothing) {
  const std::string uid = account->user->_id;
  const BestScore before = level->chartInfos[0]->bestScore;
  // Each pass has exactly one reason not to record: skip is set when auto play is off, and cleared
  // when it is on. GoodRun asks for a new gameplay id in each pass, so the run itself is otherwise
  // valid.
  for (bool autoPlay : {false, true}) {
    SCOPED_TRACE(autoPlay ? "auto play" : "left from the pause screen");
    InsideLevelResult run = GoodRun();
    run.skip = !autoPlay;
    ChosenMods::SetAutoPlay(autoPlay);
    // Toasts are switched off first, so finding them allowed afterwards shows that the processing
    // did it, even with nothing to present.
    ToastControl::SetAllowShowToast(false);
    events.clear();
    EXPECT_FALSE(AfterPlayProcessing::Process(run, Watch()));
    world.StepFor(0.5);
    EXPECT_EQ(events, std::vector<std::string>{"nothing recorded"});
    EXPECT_TRUE(ToastControl::AllowShowToast());
    EXPECT_EQ(AfterPlaysReceived(), 0u);
    EXPECT_FALSE(LastResultStore::Load(kChart, uid));
    EXPECT_FALSE(SaveManagement::Current().HasKey(SaveManagement::AutoOffsetAdjustRecordsKey(uid)));
    EXPECT_EQ(level->chartInfos[0]->bestScore, before);
  }
  // The choice is set through a static call and not held by this fixture, so it is put back for
  // the tests that follow.
  ChosenMods::SetAutoPlay(false);
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

// The presentation fed by the local server's answer: its dot display counts from the balance before the
// play to the server's new balance, and the presentation ends with toasts allowed.
TEST_F(AfterPlayLiveTest, ThePresentationShowsTheServersDotGainAndEnds) {
  AfterPlayTemplates::Register();
  engine::GameObject& screen = world.Create("Screen");
  kit::Node(screen).ScreenCanvas(kit::SortingLayer::Screen);
  auto& show = screen.AddComponent<AfterPlayPresentation>();
  show.displayParent = &screen;
  ToastControl::SetAllowShowToast(false);
  // The presentation's own callbacks stand where the other tests pass Watch, so the server's
  // answer drives the display directly and events stays empty.
  ASSERT_TRUE(AfterPlayProcessing::Process(GoodRun(), show.Callbacks()));
  Await([&] { return show.dot() != nullptr; }, "the dot display");
  DotControl& dot = *show.dot();
  const int newDot = ServerDots();
  ASSERT_GT(newDot, 40);
  // The count starts at the server's new balance less the gain, which is the 40 from before the
  // play, and reaches the new balance by the end.
  EXPECT_EQ(dot.dotText->text(), "40");
  EXPECT_EQ(dot.newDotText->text(), std::to_string(newDot - 40));
  Await([&] { return show.stage() == AfterPlayPresentation::Stage::Done; }, "the end of the presentation");
  EXPECT_EQ(dot.dotText->text(), std::to_string(newDot));
  EXPECT_TRUE(ToastControl::AllowShowToast());
}

}  // namespace
}  // namespace qylvane
