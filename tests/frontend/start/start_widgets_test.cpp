// The start screen's widgets in the built scene, without a server: the bar's states, progress and
// prompt, the particle control's animations and their input counts, and the back key's order.
#include <gtest/gtest.h>

#include "frontend/start/game_start.h"
#include "tests/frontend/support/front_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using testing::FrontWorld;

// Runs the start screen's widgets in a scene loaded for the test and moves its simulated time on
// with Step and StepFor. Built loads the scene, steps one frame and then takes the GameStart
// instance, so the tests begin with a screen that has been through its first frame. They call the
// bar and the particle control directly or tap by object path, then compare states, texts, shown
// objects and lock counts. The failed sign-in test builds its world by hand, because its SDK must
// be in place before the scene loads.
struct Built {
  FrontWorld w;
  GameStart* start = nullptr;
  Built() {
    EXPECT_TRUE(engine::SceneLoader::Current().LoadScene(GameStart::kSceneName));
    w.world.Step();
    start = GameStart::instance();
  }
  // Needs a loaded scene: start is dereferenced unchecked, as it is in particles().
  GameStartNowBarControl& bar() { return *start->nowBarControl; }
  GameStartParticleControl& particles() { return *start->particleControl; }
};

// Covers both inputs an animation can hold, touch and the back key; one lock still held makes it
// false.
bool NothingHeld() { return !TouchBlocker::normalLock().Locked() && !BottomBar::BackLock().Locked(); }

TEST(StartWidgets, TheBarMovesForwardAndItsFinalStateShowsTheStartButton) {
  Built b;
  ASSERT_TRUE(b.start);
  GameStartNowBarControl& bar = b.bar();
  EXPECT_EQ(bar.state(), -1);
  bar.Show();
  EXPECT_FALSE(FrontWorld::Shown("GameStart/StartButton"));
  // Straight from shown to final: the start button comes without the tween state 3.
  bar.ToFinalState();
  EXPECT_EQ(bar.state(), 3);
  EXPECT_EQ(bar.tweenStateControl->GetState(), 0);
  EXPECT_TRUE(FrontWorld::Shown("GameStart/StartButton"));
  EXPECT_EQ(bar.statusText->text(), MultiLanguageService::GetLocaleText("gameStart.title"));
  bar.SetState(1);
  EXPECT_EQ(bar.state(), 3) << "the final state is never left";

  // The text jumps to the target at once, while the fill follows over later frames. After one 0.01
  // s step the shown value is therefore still strictly between 0 and 0.5.
  bar.SetProgress(0.5f);
  EXPECT_EQ(bar.progressText->text(), "50.00%");
  b.w.world.Step(0.01);
  EXPECT_GT(bar.nowProgress(), 0);
  EXPECT_LT(bar.nowProgress(), 0.5f);
  // The target is clamped before it is formatted: 1.2 becomes 1.0 and reads "100.00%", not
  // "120.00%".
  bar.SetProgress(1.2f);
  EXPECT_EQ(bar.targetProgress(), 1.0f);
  EXPECT_EQ(bar.progressText->text(), "100.00%");
  b.w.world.Step(0.01);
  EXPECT_EQ(bar.nowProgress(), 1.0f) << "a full bar is taken at once";
  EXPECT_EQ(bar.fillBar->fillAmount(), 1.0f);
}

TEST(StartWidgets, ThePromptStartsTheDownloadOnceAndItsCancelQuits) {
  Built b;
  GameStartNowBarControl& bar = b.bar();
  bar.Show();
  int started = 0;
  bar.WaitForConfirmDownload([&] { ++started; });
  EXPECT_EQ(bar.state(), 1);
  EXPECT_TRUE(FrontWorld::Shown("GameStart/NowBar/Confirm/Download"));
  EXPECT_EQ(bar.progressText->text(), MultiLanguageService::GetLocaleText("gameStart.downloadResourceHint"));
  b.w.world.StepFor(0.3);
  ASSERT_TRUE(b.w.Tap("GameStart/NowBar/Confirm/Download"));
  EXPECT_EQ(bar.state(), 2);
  EXPECT_FALSE(FrontWorld::Shown("GameStart/NowBar/Confirm"));
  EXPECT_EQ(started, 0) << "not before 367 ms";
  // The 0.4 s step passes the 367 ms delay, so the callback has run by the next check.
  b.w.world.StepFor(0.4);
  EXPECT_EQ(started, 1);
  // Called directly, since the prompt with its button is hidden by now. The wait after it is as
  // long as the first one, so a second delayed start would show up in the count.
  bar.Confirm(true);
  b.w.world.StepFor(0.4);
  EXPECT_EQ(started, 1) << "a second confirmation does nothing";
  EXPECT_EQ(b.w.quits, 0);

  // The first prompt is already used up, so cancelling needs a fresh world with its own quit
  // counter.
  Built again;
  again.bar().Show();
  again.bar().WaitForConfirmDownload([] {});
  again.w.world.StepFor(0.3);
  ASSERT_TRUE(again.w.Tap("GameStart/NowBar/Confirm/Cancel"));
  EXPECT_EQ(again.w.quits, 1);
}

TEST(StartWidgets, TheDownloadAnimationHoldsInputUntilItWindsDownAndThenGrowsTheParticles) {
  Built b;
  GameStartParticleControl& particles = b.particles();
  particles.gameObject().SetActive(true);
  // Over before any animation: the growth starts at once.
  {
    // A separate world in its own scope, so that its particles have never played the download
    // animation and it is gone before the outer test goes on.
    Built idle;
    GameStartParticleControl& p = idle.particles();
    p.gameObject().SetActive(true);
    EXPECT_TRUE(p.downloadOver());
    p.DownloadOver();
    EXPECT_TRUE(p.overSize());
    idle.w.world.StepFor(1);
    EXPECT_EQ(p.particleSize(), GameStartParticleControl::kMaxSize);
  }
  particles.PlayDownloadAnim();
  b.w.world.StepFor(0.2);
  EXPECT_FALSE(NothingHeld());
  EXPECT_EQ(particles.particles->main.startLifetime.max, 1.0f);
  const float z = particles.transform().localPosition().z;
  b.w.world.StepFor(2);
  EXPECT_GT(particles.transform().localPosition().z, z) << "the field moves on";
  // The object moves forward while the emitter's offset moves back by the same amount, so their
  // sum stays at -250: at z = 40 the shape would sit at -290.
  EXPECT_NEAR(particles.transform().localPosition().z + particles.particles->shape.position.z, -250.0f, 0.01f)
      << "the emitter stays in place";
  EXPECT_FALSE(particles.overSize());
  particles.DownloadOver();
  // Growth is already under way at 0.5 s although input is still held; the hold ends with the
  // animation, within 1.5 s of DownloadOver.
  b.w.world.StepFor(0.5);
  EXPECT_TRUE(particles.overSize());
  EXPECT_FALSE(NothingHeld()) << "held while it winds down";
  b.w.world.StepFor(1);
  EXPECT_FALSE(particles.animating());
  EXPECT_TRUE(NothingHeld()) << "both counts given back once";
  // NothingHeld only asks whether the locks are held; these two lines pin the counts themselves to
  // zero.
  EXPECT_EQ(TouchBlocker::normalLock().count(), 0);
  EXPECT_EQ(BottomBar::BackLock().count(), 0);
  b.w.world.StepFor(1);
  EXPECT_EQ(particles.particleSize(), GameStartParticleControl::kMaxSize);
  EXPECT_EQ(particles.particles->main.startSize.max, GameStartParticleControl::kMaxSize);
}

TEST(StartWidgets, TheBackKeyClosesAWindowThenTheAccountPanelThenAsksToQuit) {
  Built b;
  b.start->gameObject();
  // Not signed in: nothing.
  b.w.ui.BackKey();
  b.w.world.Step();
  EXPECT_EQ(FrontWorld::TopWindow(), nullptr);
  // The same key press that did nothing above takes effect once the SDK reports a signed-in
  // player.
  b.w.sdk->loggedIn = true;
  engine::GameObject* panel = engine::testing::WidgetDriver::Find("GameStart/AccountSettings");
  ASSERT_TRUE(panel);
  panel->SetActive(true);
  b.w.ui.BackKey();
  b.w.world.Step();
  EXPECT_FALSE(panel->activeInHierarchy()) << "the panel closes first";
  EXPECT_EQ(FrontWorld::TopWindow(), nullptr);
  b.w.ui.BackKey();
  b.w.world.StepFor(0.3);
  EXPECT_EQ(FrontWorld::TopWindowText(), MultiLanguageService::GetLocaleText("system.quitGameText"));
  // With the quit window open, back cancels it instead of confirming, so the quit count stays 0.
  // The next press asks again, and only the tap on Confirm quits.
  b.w.ui.BackKey();
  b.w.world.StepFor(0.3);
  EXPECT_EQ(FrontWorld::TopWindow(), nullptr) << "the window is cancelled first";
  EXPECT_EQ(b.w.quits, 0);
  b.w.ui.BackKey();
  b.w.world.StepFor(0.3);
  ASSERT_TRUE(b.w.TapWindow("Confirm"));
  EXPECT_EQ(b.w.quits, 1);
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

// A sign-in that fails shows the sign-in button; its tap signs in again and it is usable again after
// that attempt fails too.
TEST(StartWidgets, AFailedSignInShowsTheSignInButtonAndItsTapTriesAgain) {
  testing::FrontWorld w;
  // GateSDK's own Login only counts and never answers. This one reports failure inside the call
  // itself, so each attempt is over as soon as it is made.
  struct FailingSDK : testing::GateSDK {
    void Login(std::function<void(const std::string&)>, Action onFailed, Action) override {
      ++logins;
      if (onFailed) onFailed();
    }
  };
  auto sdk = std::make_shared<FailingSDK>();
  // Must come before LoadScene, because the screen signs in by itself: the first of the two logins
  // happens with no tap.
  SDKHelper::SetImplement(sdk);
  ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(GameStart::kSceneName));
  w.world.StepFor(0.5);
  EXPECT_EQ(sdk->logins, 1);
  ASSERT_TRUE(testing::FrontWorld::Shown("GameStart/LoginButton"));
  ASSERT_TRUE(w.Tap("GameStart/LoginButton"));
  w.world.StepFor(0.2);
  EXPECT_EQ(sdk->logins, 2);
  EXPECT_TRUE(GameStart::instance()->loginButton->interactable());
  EXPECT_EQ(GameStart::instance()->nowBarControl->state(), -1) << "the start waits for the sign-in";
}

}  // namespace
}  // namespace qylvane
