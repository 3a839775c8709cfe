// The first scene's gate, driven through its windows: each configuration result's reaction, the region
// probes against a loopback server (with the touch and back counts back at 0 on every path), the back
// key, the maintenance notice and its pause, and the first scene's settings on success.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/app/frame_control.h"
#include "core/app/game_manager.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/screen_policy.h"
#include "frontend/gate/get_server_config.h"
#include "tests/frontend/support/front_world.h"
#include "tests/support/frame_pump.h"
#include "tests/support/loopback_http_server.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using testing::FrontWorld;
using testing::LoopbackHttpServer;

// Looks the gate up afresh on each call, so no test keeps a pointer to it across a scene change.
// The result is null when no object carries the scene's name or that object has no
// GetServerConfig.
GetServerConfig* Gate() {
  engine::GameObject* root = engine::testing::WidgetDriver::Find(GetServerConfig::kSceneName);
  return root ? root->GetComponent<GetServerConfig>() : nullptr;
}

// Loads the gate's scene and runs three frames, enough for a gate without probes to ask for its
// configuration and show the answer, so tests can check the window or the request count at once. A
// failed ASSERT here leaves only this helper: the calling test runs on.
void Enter(FrontWorld& w) {
  ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName));
  ASSERT_TRUE(Gate());
  w.world.StepFrames(3);
}

// Compares the counts themselves with 0, so a hold taken twice and given back once still shows.
bool NothingHeld() {
  return TouchBlocker::animLock().count() == 0 && TouchBlocker::normalLock().count() == 0 &&
         BottomBar::BackLock().count() == 0;
}

TEST(BeforeGameScreen, EachResultHasItsWindowAndItsRetry) {
  const struct {
    SDKGetConfigResult result;
    const char* code;
  } cases[] = {
      {SDKGetConfigResult::RequestFailed(), "(000)"},
      {SDKGetConfigResult::ContentParseFailed(), "(001)"},
      {SDKGetConfigResult::NoValidConfig(), "(002)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    FrontWorld w;
    // The first request gets the case's result and the next one Success, so the confirmed retry
    // must end in the GameStart scene.
    w.sdk->results = {c.result, SDKGetConfigResult::Success()};
    Enter(w);
    EXPECT_EQ(w.sdk->configRequests, 1);
    EXPECT_NE(FrontWorld::TopWindowText().find(c.code), std::string::npos) << FrontWorld::TopWindowText();
    EXPECT_EQ(FrontWorld::ActiveScene(), GetServerConfig::kSceneName);
    ASSERT_TRUE(w.TapWindow("Confirm"));
    EXPECT_EQ(w.sdk->configRequests, 2) << "confirm asks again";
    w.world.StepFrames(3);
    EXPECT_EQ(FrontWorld::ActiveScene(), "GameStart");
    EXPECT_EQ(w.quits, 0);
  }
  // Cancelling the retry window, or closing it with the back key, quits.
  for (bool backKey : {false, true}) {
    // A new world for each way out, so the quit and request counts start again from 0.
    FrontWorld w;
    w.sdk->results = {SDKGetConfigResult::RequestFailed()};
    Enter(w);
    if (backKey) {
      w.ui.BackKey();
      w.world.StepFor(0.3);
    } else {
      ASSERT_TRUE(w.TapWindow("Cancel"));
    }
    EXPECT_EQ(w.quits, 1) << (backKey ? "back key" : "cancel");
    EXPECT_EQ(w.sdk->configRequests, 1);
  }
}

TEST(BeforeGameScreen, SuccessSetsTheFirstSceneAndLoadsTheStartScene) {
  FrontWorld w;
  // Starts from a different rate, so the 380 checked below can only have been set on the way
  // through the gate.
  w.world.time().SetTargetFrameRate(60);
  Enter(w);
  w.world.StepFrames(3);
  EXPECT_EQ(w.world.time().targetFrameRate(), 380);
  EXPECT_TRUE(engine::ScreenPolicy::Current().neverSleep);
  EXPECT_EQ(FrontWorld::ActiveScene(), "GameStart");
  EXPECT_EQ(w.sdk->configRequests, 1);
  EXPECT_TRUE(NothingHeld()) << "no probe: nothing was held " << TouchBlocker::animLock().count()
                             << TouchBlocker::normalLock().count() << BottomBar::BackLock().count();
}

TEST(BeforeGameScreen, TheGateWaitsForTheSdkAndTheBackKeyStillOffersToQuit) {
  FrontWorld w;
  // While the SDK is not initialised the gate stays in its scene and sends nothing, even over a
  // full second of frames.
  w.sdk->initialised = false;
  Enter(w);
  w.world.StepFor(1);
  EXPECT_EQ(w.sdk->configRequests, 0);
  w.ui.BackKey();
  w.world.StepFor(0.3);
  EXPECT_EQ(FrontWorld::TopWindowTitle(), MultiLanguageService::GetLocaleText("system.quitGameTitle"));
  ASSERT_TRUE(w.TapWindow("Cancel"));
  EXPECT_EQ(w.quits, 0);
  w.ui.BackKey();
  w.world.StepFor(0.3);
  ASSERT_TRUE(w.TapWindow("Confirm"));
  EXPECT_EQ(w.quits, 1);
  // A confirmed quit is only counted in this world, so frames go on and the waiting gate can be
  // seen to send its one request as soon as the SDK is ready.
  w.sdk->initialised = true;
  w.world.StepFrames(3);
  EXPECT_EQ(w.sdk->configRequests, 1);
}

TEST(BeforeGameScreen, MaintenanceShowsTheNoticeAsItComesAndTriesAgainAfterTheDrawnPause) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    FrontWorld w;
    w.world.runtime().Get<engine::Random>().SetSeed(seed);
    // The notice holds markup and a word shaped like a locale key; both must reach the window
    // unchanged, neither rendered as rich text nor translated.
    const std::string notice = "<b>system.error</b> back at 10:00";
    w.sdk->results = {SDKGetConfigResult::UnderMaintenance(notice), SDKGetConfigResult::Success()};
    Enter(w);
    EXPECT_EQ(FrontWorld::TopWindowText(), notice);
    EXPECT_FALSE(FrontWorld::TopWindow()->tipTextText->supportRichText());
    EXPECT_EQ(FrontWorld::TopWindowTitle(), MultiLanguageService::GetLocaleText("system.serverMaintenanceTitle"));
    ASSERT_TRUE(w.TapWindow("Confirm"));
    EXPECT_TRUE(TouchBlocker::animLock().Locked()) << "touch waits with the pause";
    // The sum starts at 0.3 rather than 0 and grows by 0.05 a step. The pause lies between 2.5 and
    // 5 seconds, so the upper bound of 5.1 leaves two steps of slack, and the limit of 6 ends the
    // loop if no second request comes.
    double waited = 0.3;
    while (w.sdk->configRequests == 1 && waited < 6) {
      w.world.Step(0.05);
      waited += 0.05;
    }
    EXPECT_EQ(w.sdk->configRequests, 2);
    EXPECT_GE(waited, 2.5);
    EXPECT_LE(waited, 5.1);
    EXPECT_TRUE(NothingHeld());
  }
}

TEST(BeforeGameScreen, VersionTooLowOpensTheStoreAndQuits) {
  FrontWorld w;
  w.sdk->results = {SDKGetConfigResult::VersionTooLow()};
  Enter(w);
  EXPECT_EQ(FrontWorld::TopWindowText(), MultiLanguageService::GetLocaleText("system.versionTooLow"));
  ASSERT_TRUE(w.TapWindow("Confirm"));
  EXPECT_EQ(w.quits, 1);
  // Confirming does not lead on to the start scene: the gate's scene is still the active one after
  // the quit.
  EXPECT_EQ(FrontWorld::ActiveScene(), GetServerConfig::kSceneName);
}

TEST(BeforeGameScreen, TheRegionProbes) {
  // The inside page answers; the outside endpoint answers unless told to fail its next answers.
  std::atomic<int> outsideFailures{0};
  LoopbackHttpServer server([&](const LoopbackHttpServer::Received& r) {
    LoopbackHttpServer::Reply reply;
    if (r.target == "/generate_204") {
      // The status is chosen before the count goes down: with a count of 1 the first request gets
      // 503 and the following one 204.
      reply.status = outsideFailures > 0 ? 503 : 204;
      if (outsideFailures > 0) --outsideFailures;
    }
    return reply;
  });
  const std::string dead = "http://127.0.0.1:1/";
  // The probes go outside, inside, then outside again. An answer to the first settles it after 1;
  // silence from both ends it after 2; if only the inside page answers, the third probe decides
  // between refusal and going on.
  const struct {
    const char* label;
    bool outsideUp;
    int outsideFailures;
    bool insideUp;
    int probes;
    int configRequests;
    const char* windowText;  // a locale key, or none
  } cases[] = {
      {"outside answers", true, 0, true, 1, 1, nullptr},
      {"no network", false, 0, false, 2, 0, "system.networkErrorRetry"},
      {"inside the refused region", false, 0, true, 3, 0, "system.regionNotAvailable"},
      {"one slow answer outside", true, 1, true, 3, 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FrontWorld w;
    w.sdk->intercept = true;
    w.sdk->results = {SDKGetConfigResult::RequestFailed()};
    // The counter outlives the loop's passes, so each case sets its own start value.
    outsideFailures = c.outsideFailures;
    // Set before Enter, whose frames may already start the first probe.
    GateEndpoints::Current() = {c.outsideUp ? server.Url("/generate_204") : dead + "generate_204",
                                c.insideUp ? server.Url("/") : dead};
    Enter(w);
    // After three frames the first probe may still be running, with touch held, or the gate may
    // already have reached its request or a window, so any of the three states passes.
    EXPECT_TRUE(TouchBlocker::animLock().Locked() || w.sdk->configRequests > 0 || FrontWorld::TopWindow());
    // The probes use real sockets, so the test steps until there is an outcome instead of counting
    // frames.
    ASSERT_TRUE(testing::StepUntil(w.world, [&] { return w.sdk->configRequests > 0 || FrontWorld::TopWindow(); }));
    EXPECT_EQ(Gate()->probesStarted(), c.probes);
    EXPECT_TRUE(NothingHeld()) << "the probe's counts are back before the window or the request";
    if (c.windowText) {
      EXPECT_NE(FrontWorld::TopWindowText().find(MultiLanguageService::GetLocaleText(c.windowText)), std::string::npos)
          << FrontWorld::TopWindowText();
      EXPECT_EQ(w.sdk->configRequests, 0);
    } else {
      // The configuration's own answer (a failed request) shows its window.
      EXPECT_EQ(w.sdk->configRequests, 1);
      EXPECT_NE(FrontWorld::TopWindowText().find("(000)"), std::string::npos);
    }
    if (std::string(c.label) == "inside the refused region") {
      ASSERT_TRUE(w.TapWindow("Confirm"));
      EXPECT_EQ(w.quits, 1);
    }
    if (std::string(c.label) == "no network") {
      // The retry repeats the probes.
      ASSERT_TRUE(w.TapWindow("Confirm"));
      ASSERT_TRUE(testing::StepUntil(w.world, [&] { return FrontWorld::TopWindow() != nullptr; }));
      // The count runs on over the retry: two probes before the window and two after it make 4.
      EXPECT_EQ(Gate()->probesStarted(), 4);
      EXPECT_TRUE(NothingHeld());
    }
  }
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

// The gate sets the start rate of 380; the frame clock then follows the display again, and frames
// paced at whatever rate is set never hand out more game time than passed.
TEST(BeforeGameScreen, AfterTheGateGameTimeNeverRunsFasterThanRealTime) {
  FrontWorld w;
  w.world.time().SetDisplayRefreshRate({60, 1});
  w.world.Create("frame clock").AddComponent<FrameControl>();
  w.world.StepFrames(3);
  Enter(w);
  double game = 0;
  double real = 0;
  for (int i = 0; i < 240; ++i) {
    const int rate = w.world.time().targetFrameRate();
    // Each frame lasts as long as the rate now set asks for, about 0.0026 s at 380; a rate of 0 or
    // below falls back to 60, which also avoids dividing by zero.
    const double frame = 1.0 / (rate > 0 ? rate : 60);
    w.world.Step(frame);
    real += frame;
    game += GameManager::DeltaTime();
    // Game time may lead by one 60 Hz frame at most. Were 1/60 s handed out per frame at 380 Hz,
    // the second frame would already fail: 0.033 against about 0.022.
    ASSERT_LE(game, real + 1.0 / 60 + 1e-6) << "frame " << i << " at " << rate << " Hz";
  }
  EXPECT_EQ(w.world.time().targetFrameRate(), 60);
}

}  // namespace
}  // namespace qylvane
