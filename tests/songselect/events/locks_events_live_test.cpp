// The locked-song panel and the special events against the running local game server: a song bought
// with a held press through the product service ("purchase"), the star-total event asking and settling
// "lWiMHvVGeF" (the unlock only on the server's word), the staged disc event checking "FSyHBZKPzY" and
// showing its progress stage with its video, and the event level's report of "FSyHBZKPzY" ending at
// the first scene whether the server answers or fails.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/backend/sdl/sdl_text_measurer.h"
#include "engine/core/templates.h"
#include "engine/input/input.h"
#include "engine/net/http_client.h"
#include "engine/testing/software_render_target.h"
#include "engine/ui/text_measurer_service.h"
#include "gameplay/modes/in_level_control.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "songselect/events/d00136_event.h"
#include "songselect/events/d00137_event.h"
#include "songselect/events/d00137_level_controller.h"
#include "songselect/events/special_event_control.h"
#include "songselect/lock/ray_cast_button.h"
#include "songselect/lock/unlock_song_info_control.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "tests/songselect/live_helpers.h"
#include "tests/songselect/scene/level_select_world.h"
#include "tests/support/dev_server.h"
#include "tests/support/screenshot.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/theme.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::LevelSelectWorld;

// Runs the song selection as a signed-in client against a local server, so that each test can
// compare what the client shows with what the server answered. The constructor sets up text
// measuring and signs in; a test then prepares ownership or balances, builds the special events
// where it needs them, enters the scene and drives it with taps, scripted fingers or direct calls.
// Replies come in while the world is stepped, so the steps that depend on one go through Await.
// Save draws the canvases into the target, and Near reads back what was drawn last.
class LocksEventsLiveTest : public ::testing::Test {
 protected:
  LocksEventsLiveTest() {
    if (auto created = engine::SdlTextMeasurer::Create()) {
      // The fonts are taken before the measurer is moved into the service, as the move empties
      // `created`. Measuring and drawing then share one font set.
      fonts = (*created)->fonts();
      engine::Runtime::Current().Get<engine::TextMeasurerService>().Set(
          std::shared_ptr<engine::TextMeasurer>(std::move(created).value()));
    }
    account = testing::SignIn(w.world, server);
  }

  // Static because it runs in the initialiser of `w`, before the members declared after it exist.
  static LevelSelectWorld::Options Online() {
    LevelSelectWorld::Options options;
    options.online = true;
    return options;
  }

  // Waits until the condition holds; the label names what was awaited.
  void Await(const std::function<bool()>& done, const char* what) { testing::AwaitServer(w.world, done, what); }

  // Asks the server for the balance, to be compared with the client's own count in
  // PaymentService::Dots. The lambda lends the helper this fixture's way of waiting.
  int ServerDots() {
    return testing::ServerDots([this](const std::function<bool()>& done, const char* what) { Await(done, what); });
  }

  // Returns the first processor of the disc that is a T. Null means either that the disc has no
  // list or that no entry has that type. SpecialEventControl must exist already, so the tests call
  // Ensure first.
  template <class T>
  static T* FirstProcesser(const std::string& disc) {
    const auto* list = SpecialEventControl::Instance()->Processers(disc);
    if (!list) return nullptr;
    for (const auto& p : *list)
      if (auto* found = dynamic_cast<T*>(p.Get())) return found;
    return nullptr;
  }

  // Draws the screen at the reference size and saves it under the build's screenshots.
  void Save(const char* file) {
    // A failed ASSERT leaves only this function, not the test that called it.
    ASSERT_TRUE(target.ok()) << target.error();
    testing::DrawCanvases(target.renderer(), fonts);
    const auto saved = testing::SaveScreenshot(target.renderer(), file);
    ASSERT_TRUE(saved.ok()) << saved.error();
  }
  bool Near(engine::Vector2 at, engine::Color c, int tolerance) {
    // Canvas y grows upward from the bottom while pixel rows count down from the top, hence 1919 -
    // y: y = 1580 is row 339. The colour's channels, 0 to 1, are rounded to 0 to 255. A pixel that
    // cannot be read counts as not near.
    auto p = target.ReadPixel(static_cast<int>(at.x), 1919 - static_cast<int>(at.y));
    return p && engine::testing::SoftwareRenderTarget::Near(*p, static_cast<int>(c.r * 255 + 0.5f),
                                                            static_cast<int>(c.g * 255 + 0.5f),
                                                            static_cast<int>(c.b * 255 + 0.5f), tolerance);
  }

  // Touches come from `fingers` after this, so taps meant for the widget driver belong before the
  // call.
  void UseFingers() { w.world.runtime().Get<engine::Input>().SetSource(fingers); }

  // Declared before the world, so the server is up before the world is built and is destroyed only
  // after it.
  testing::DevServer server;
  LevelSelectWorld w{Online()};
  AccountControl* account = nullptr;
  std::shared_ptr<testing::ScriptedFingers> fingers = std::make_shared<testing::ScriptedFingers>();
  engine::testing::SoftwareRenderTarget target{1080, 1920};
  std::shared_ptr<engine::SdlFontSet> fonts;
};

TEST_F(LocksEventsLiveTest, AHeldPressBuysTheSongThroughTheProductService) {
  // The server and the client both start from 700, so that after the purchase the two counts can
  // be checked separately.
  server.SetBalances(account->user->_id, 700, 0);
  PaymentService::WriteDots(700);
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(w.TapTile("emberline"));
  Await([] { return !TouchBlocker::Blocked(); }, "the length routine");
  UnlockSongInfoControl* panel = screen->unlockSongInfoControl.Get();
  ASSERT_TRUE(panel && panel->lock());
  EXPECT_EQ(panel->lock()->Price(), 600);
  UseFingers();
  const auto button = w.ui.CentreOf(*panel->purchaseButtonCollider).value();
  // The finger goes down and is not lifted here: the purchase depends on the press being held, and
  // it stays held until the wait below is over.
  fingers->Put(0, engine::TouchPhase::Began, button);
  w.world.Step();
  ASSERT_TRUE(panel->purchasing());
  // Either sign ends the hold, since the panel may disappear before the purchase routine has
  // finished. The second wait, after the finger is lifted, covers the rest of the routine.
  Await([&] { return !panel->purchasing() || !LevelSelectWorld::Shown("LockedPanel"); }, "the purchase");
  fingers->Put(0, engine::TouchPhase::Ended, button);
  Await([&] { return !panel->purchasing(); }, "the purchase's end");
  w.world.StepFor(1.0);
  EXPECT_TRUE(PaymentService::TrackUnlocked("track.emberline"));
  // 700 less the price of 600, first as the client counts it and then as the server does.
  EXPECT_EQ(PaymentService::Dots(), 100);
  EXPECT_EQ(ServerDots(), 100);
  EXPECT_FALSE(LevelSelectWorld::Shown("LockedPanel"));
  EXPECT_FALSE(panel->lock());
  engine::GameObject* tile = engine::testing::WidgetDriver::Find("LevelSelect/" + LevelSelectWorld::Tile("emberline"));
  ASSERT_TRUE(tile);
  EXPECT_TRUE(tile->GetComponentInChildren<CheckLoad>(true)) << "the confirmation mark replaced the lock";
  EXPECT_FALSE(tile->GetComponentInChildren<PurchasableSongControl>(true));
  // These locks are counted, so each one taken during the purchase has to be given back; a count
  // left above zero would outlast the panel.
  EXPECT_EQ(TouchBlocker::normalLock().count(), 0);
  EXPECT_EQ(BottomBar::BackLock().count(), 0);
}

TEST_F(LocksEventsLiveTest, TheStarEventUnlocksOnlyOnTheServersWord) {
  // Ownership is set before Init, because the event is looked up straight after it.
  PaymentService::AddLevels({{std::string(D00136Event::kPrerequisite), "ZUVOVUDOZOVIR.kelvaro.0"}});
  SpecialEventControl::Ensure().Init();
  D00136Event* event = FirstProcesser<D00136Event>("First Light");
  ASSERT_TRUE(event);
  // A positive maxStar is the sign that the reply has arrived, as the total comes from the server.
  Await([&] { return event->maxStar() > 0; }, "the check of lWiMHvVGeF");
  EXPECT_EQ(event->maxStar(), 30);
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  engine::GameObject* tile =
      engine::testing::WidgetDriver::Find("LevelSelect/" + LevelSelectWorld::Tile("kelvaro.star"));
  ASSERT_TRUE(tile);
  LevelItem* item = tile->GetComponent<LevelItem>();
  ASSERT_TRUE(item->circleCollider->enabled()) << "the event made the locked tile tappable";
  // Too few local stars: the page opens without asking.
  item->OnClickDelegate();
  ASSERT_TRUE(event->page());
  // A tweenState of 1 is the open page, 0 the closed one.
  EXPECT_EQ(event->page()->tweenState, 1);
  w.world.StepFor(1.2);
  EXPECT_EQ(LevelSelectWorld::TextOf(event->page()->unlockText), "0/30");
  EXPECT_FALSE(event->page()->unlockButton->activeSelf()) << "no unlock offered short of the total";
  Save("star_event_page.png");
  // The point is (540, 1580), pixel row 339, in the picture Save has just drawn; without that call
  // there would be no page in the target.
  EXPECT_TRUE(Near({540, 960 + 650 - 30}, kit::Theme::Game().colours.panel, 10)) << "the page's panel";
  ASSERT_TRUE(w.ui.Tap(*event->page()->page, "Panel/Close"));
  EXPECT_EQ(event->page()->tweenState, 0) << "closed by its close control";

  // Enough local stars: the server decides, and its total (0 of 30) opens nothing and unlocks nothing.
  for (const auto& level : w.levels->GetAllLevel())
    for (const auto& chart : level->chartInfos) chart->bestScore.completeRate = 120;
  // The rates were written straight into the charts, so the disc is left and entered again before
  // allStar is read. A chart at 120 is worth 7 stars, so five of them make 35 and pass the 30
  // needed.
  screen->ChangeDisc(true);
  w.world.StepFor(1.5);
  screen->ChangeDisc(false);
  w.world.StepFor(1.5);
  ASSERT_GE(event->allStar(), 30);
  // Looked up afresh after the two disc changes instead of keeping the earlier pointer, since the
  // grid may have rebuilt its tiles.
  tile = engine::testing::WidgetDriver::Find("LevelSelect/" + LevelSelectWorld::Tile("kelvaro.star"));
  ASSERT_TRUE(tile);
  tile->GetComponent<LevelItem>()->OnClickDelegate();
  // The local total was at least 30, so a fall below it shows that the server's number has
  // replaced it.
  Await([&] { return event->allStar() < 30; }, "the settling reply");
  EXPECT_FALSE(event->settled());
  EXPECT_EQ(event->page()->tweenState, 0);
  // The icon check is run by hand to show that it does not grant the track either once the server
  // has said no.
  event->CheckLockIcon();
  EXPECT_FALSE(PaymentService::TrackUnlocked("track.kelvaro.star"));
}

TEST_F(LocksEventsLiveTest, TheStagedEventShowsItsProgressStageAndComesBack) {
  // This one track has two effects: it opens the staged event, and being owned it takes the star
  // event off the disc, as the plan keeps locked tracks only.
  PaymentService::AddLevels({{"track.kelvaro.star", "kelvaro.star"}});
  SpecialEventControl::Ensure().Init();
  D00137Event* event = FirstProcesser<D00137Event>("First Light");
  ASSERT_TRUE(event) << "the 37th track owned opens the staged event";
  EXPECT_FALSE(FirstProcesser<D00136Event>("First Light")) << "its track is owned";
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(event->enterButton());
  // A press while the check is under way does nothing.
  EXPECT_TRUE(event->isBusy());
  // No step has run since the busy check, so the reply cannot have come in between and the press
  // really meets a check under way.
  event->OnClickEnterButton();
  EXPECT_FALSE(event->stage());
  Await([&] { return event->checked() && !event->isBusy(); }, "the check of FSyHBZKPzY");
  EXPECT_EQ(event->maxStar(), 60);
  // The grid's hit test runs the button's click event.
  auto* enter = event->enterButton()->GetComponent<RayCastButton>();
  ASSERT_TRUE(enter);
  enter->OnClick();
  ASSERT_TRUE(event->stage()) << "the enter button took the tap";
  w.world.StepFor(1.5);
  ASSERT_TRUE(event->stage()->StageIsReady);
  Await([&] { return event->goDownButton->activeSelf(); }, "the stage up");
  // The cast tells the two stages apart: no stars out of 60 is short of the total, so this must be
  // the progress stage and not the play stage.
  auto* stage = dynamic_cast<D00137UnlockStageControl*>(event->stage());
  ASSERT_TRUE(stage) << "short of the total: the progress stage";
  EXPECT_TRUE(stage->StageIsReady);
  ASSERT_TRUE(stage->progressBg && stage->progressBg->player);
  EXPECT_TRUE(stage->progressBg->player->isPlaying());
  EXPECT_EQ(stage->progressBar->shown, 0);
  // While the stage is up, the back button is locked and the level panel cannot be moved. Both are
  // checked again after the way down, where they must be released.
  EXPECT_EQ(BottomBar::BackLock().count(), 1);
  EXPECT_TRUE(screen->levelPanelControl->BlockMove);
  w.world.StepFor(0.5);
  Save("staged_event_progress.png");
  // Reads the picture saved just above: a centre pixel that differs from the bare field colour
  // means something was drawn over it.
  const engine::Vector2 stageCentre = w.ui.CentreOf(*event->stageTransform).value();
  EXPECT_FALSE(Near(stageCentre, kit::Theme::Game().colours.field, 6)) << "the stage's video is drawn";
  ASSERT_TRUE(w.ui.Tap(*event->goDownButton));
  // Gives the stage time to go down before its removal is checked; the event itself stays listed,
  // so it can be entered again.
  w.world.StepFor(2.5);
  EXPECT_FALSE(event->stage());
  EXPECT_FALSE(event->canvas->activeSelf());
  EXPECT_EQ(BottomBar::BackLock().count(), 0);
  EXPECT_FALSE(screen->levelPanelControl->BlockMove);
  EXPECT_TRUE(SpecialEventControl::Instance()->Processers("First Light")->size() == 1) << "the event stays";
}

TEST_F(LocksEventsLiveTest, TheStagedEventAtItsTotalStartsItsOwnLevelOrTheFirstScene) {
  // The order of the rounds matters. The first submits the 60 stars, and the second relies on the
  // same server still holding them; it ends at the first scene, so nothing has to be restored
  // after it.
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the level cannot be loaded" : "the level loads");
    if (!fails) {
      // Stars submitted to the event bring the player to its total.
      bool submitted = false;
      // Both callbacks end the wait, so an error does not hang here; whether the stars counted
      // shows later, when allStar is compared with maxStar.
      QylvaneServer::SpecialEvent(
          {D00137Event::Code, false, 60}, false, [&](const SpecialEventResult&) { submitted = true; },
          [&](const QylvaneServer::ErrorResult&) { submitted = true; });
      Await([&] { return submitted; }, "the stars submitted");
    }
    // The submission settled the event on the server; the client is made to have missed the grant, so
    // that its check finds the total reached while the track is still locked here.
    std::erase(account->user->unlockedLevels, "track.kelvaro.stage");
    // Has to hold before Init, because an owned track would leave its event out of the plan.
    ASSERT_FALSE(PaymentService::TrackUnlocked("track.kelvaro.stage"));
    PaymentService::AddLevels({{"track.kelvaro.star", "kelvaro.star"}});
    SpecialEventControl::Ensure().Init();
    D00137Event* event = FirstProcesser<D00137Event>("First Light");
    ASSERT_TRUE(event);
    LevelSelectControl* screen = w.Enter();
    ASSERT_TRUE(screen);
    // The press below is ignored while the check is running, so it must be over first.
    Await([&] { return event->checked() && !event->isBusy(); }, "the check of FSyHBZKPzY");
    EXPECT_GE(event->allStar(), event->maxStar());
    event->enterButton()->GetComponent<RayCastButton>()->OnClick();
    auto* play = dynamic_cast<D00137StartPlayStageControl*>(event->stage());
    ASSERT_TRUE(play) << "at the total: the play stage";
    // The button may not exist until the intro is done, so the pointer is tested before its state.
    Await([&] { return play->startButton && play->startButton->activeSelf(); }, "the intro");
    // The play stage offers no way down, in line with goDown being false once the total is
    // reached.
    EXPECT_FALSE(event->goDownButton->activeSelf());
    EXPECT_TRUE(play->videos[1]->player->isPlaying()) << "the loop";
    if (!fails) Save("staged_event_play.png");
    // Armed just before the tap, so that the request the tap sends is the one that gets the 500.
    if (fails) server.FailNext("/game/game_start", 500);
    ASSERT_TRUE(w.ui.Tap(*play->startButton));
    if (fails) {
      Await([] { return WindowStack::Current().HasActiveWindow(); }, "the failure's popup");
      // The popup has to be answered before the game goes on to the first scene.
      WindowStack::Current().Top()->Submit(1);
      Await([] { return LevelSelectWorld::SceneLoaded(AccountControl::kFirstScene); }, "the first scene");
      // Without a started game there is no event level to look at, so the rest of the body is
      // skipped.
      break;
    }
    Await([] { return LevelSelectWorld::SceneLoaded(LevelSelectControl::kLevelScene); }, "the event's level");
    InLevelControl* hand = InLevelControl::Instance();
    ASSERT_TRUE(hand && hand->controllerSet);
    EXPECT_TRUE(engine::testing::WidgetDriver::Find("D00137.LevelController")) << "the event's own controller";
    // Waits longer than the 2 s after which the stage is cleared. The event is still read here,
    // after the scene switch, so it has to outlive the song selection.
    w.world.StepFor(2.5);
    EXPECT_FALSE(event->stage()) << "cleared 2 s after the switch";
    EXPECT_EQ(BottomBar::BackLock().count(), 0);
    // The level's end would restart the game; the next round starts over from the first scene.
    account->BackToFirstScene();
    w.world.StepFor(0.5);
    bool again = false;
    // Success and failure both set the flag, so the wait ends either way. The next round needs a
    // signed-in user again, as it edits that user's unlocked levels.
    account->Login([&] { again = true; }, [&] { again = true; });
    Await([&] { return again; }, "the login again");
  }
}

TEST_F(LocksEventsLiveTest, TheEventLevelEndsAtTheFirstSceneAnsweredOrNot) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the report fails" : "the server answers");
    // The controller is made straight from its template, so its ending can be tested without
    // playing a level.
    engine::GameObject* made = engine::Instantiate(D00137LevelController::kKey);
    ASSERT_TRUE(made);
    auto* controller = made->GetComponent<D00137LevelController>();
    EXPECT_TRUE(controller->ControllerOver().skip);
    // Set before LevelOver, since that call is what sends the report.
    if (fails) server.FailNext("/game/event", 500);
    controller->LevelOver();
    // The two ways differ only in the middle: a failure waits for its popup to be answered, an
    // answer shows the farewell by itself. Both must then reach the first scene.
    if (fails) {
      Await([] { return WindowStack::Current().HasActiveWindow(); }, "the failure's popup");
      WindowStack::Current().Top()->Submit(1);
    } else {
      Await([&] { return controller->seeYou && controller->seeYou->activeSelf(); }, "the farewell");
    }
    Await([] { return LevelSelectWorld::SceneLoaded(AccountControl::kFirstScene); }, "the first scene");
    // Only the first round signs in again, for the sake of the second; after the last one nothing
    // needs the account.
    if (!fails) {
      bool again = false;
      account->Login([&] { again = true; }, [&] { again = true; });
      Await([&] { return again; }, "the login again");
    }
  }
}

}  // namespace
}  // namespace qylvane
