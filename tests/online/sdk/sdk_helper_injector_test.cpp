/*
 * Checks the hooks that connect SDKHelper, as an SDK calls it, with the game's own services.
 * InjectedWorld fills in the popup and quit hooks of AppHooks and then creates the injector; after
 * that a call on SDKHelper ends up in AppHooks or SDKGameServices. Popups stay open until the test
 * calls the kept callback with a result. Several tests replace a service after the injection and
 * expect the new one to be used, so the injected hooks must look the services up at each call.
 */
#include "online/sdk/sdk_helper_injector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/app_hooks.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "online/sdk/sdk_game_services.h"
#include "online/sdk/sdk_helper.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using engine::testing::TestWorld;

// A world whose popups are recorded and answered by the test.
struct InjectedWorld {
  TestWorld world;
  std::vector<AppHooks::PopupRequest> popups;
  // Runs parallel to popups: the answer at an index belongs to the request at the same index.
  std::vector<AppHooks::PopupResult> answers;
  int quits = 0;

  InjectedWorld() {
    // Both hooks point to this object, so it must not be moved or copied while they are in use.
    AppHooks::Current().showPopup = [this](const AppHooks::PopupRequest& request, AppHooks::PopupResult onResult) {
      popups.push_back(request);
      answers.push_back(std::move(onResult));
    };
    AppHooks::Current().quit = [this] { ++quits; };
    SDKHelperInjector::CreateInstance();
  }
  engine::GameObject* InjectorObject() {
    // Searches the root objects only and gives null once the injector has been removed.
    for (engine::GameObject* o : engine::World::Current().roots())
      if (o->name() == SDKHelperInjector::kObjectName) return o;
    return nullptr;
  }
};

TEST(SDKHelperInjection, TheInjectorIsGoneOneFrameAfterItStartsAndALaterCommandStillReachesTheGame) {
  InjectedWorld w;
  std::vector<std::string> sent;
  SDKGameServices::Current().sendRequestToServer = [&](const std::string& path, const std::string& json,
                                                       std::function<void(const std::string&)> ok,
                                                       SDKGameServices::RequestError, bool block) {
    sent.push_back(path + " " + json + (block ? " block" : ""));
    ok("reply");
  };
  ASSERT_NE(w.InjectorObject(), nullptr);
  w.world.Step();  // starts
  EXPECT_NE(w.InjectorObject(), nullptr);
  w.world.Step();  // one frame later
  EXPECT_EQ(w.InjectorObject(), nullptr);

  std::string reply;
  // Sent after the injector is gone, so the injected hooks must not depend on that object. The
  // missing data turns into "{}" on the way to the game.
  SDKHelper::SendRequestToServer(
      "kl_login", std::nullopt, [&](const std::string& r) { reply = r; }, nullptr, false);
  EXPECT_EQ(sent, std::vector<std::string>{"kl_login {}"});
  EXPECT_EQ(reply, "reply");
}

TEST(SDKHelperInjection, AFailedCommandCallsTheSDKsErrorActionOnceWithoutDetails) {
  InjectedWorld w;
  // The code and the text end here, since the SDK's error action takes no arguments.
  SDKGameServices::Current().sendRequestToServer =
      [](const std::string&, const std::string&, std::function<void(const std::string&)>,
         SDKGameServices::RequestError error, bool) { error(-1, "timeout"); };
  int errors = 0;
  SDKHelper::SendRequestToServer(
      "kl_login", std::nullopt, nullptr, [&] { ++errors; }, false);
  EXPECT_EQ(errors, 1);
  // Without a request layer the command fails the same way, and says so in the log.
  SDKGameServices::Current().sendRequestToServer = nullptr;
  SDKHelper::SendRequestToServer(
      "kl_login", std::nullopt, nullptr, [&] { ++errors; }, false);
  EXPECT_EQ(errors, 2);
  EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Error, "No game-server request layer to send kl_login"));
}

TEST(SDKHelperInjection, TheInternalErrorExitReleasesEveryLockBeforeItsPopupAndQuitsOnConfirmation) {
  InjectedWorld w;
  // Several locks of each kind, and touch blocks with both flag values, show that the exit clears
  // them all and not just the last one taken.
  TouchBlocker::Block(false);
  TouchBlocker::Block(false);
  TouchBlocker::Block(true);
  BottomBar::BackLock().Lock();
  BottomBar::BackLock().Lock();
  bool lockedAtPopup = true;
  // The locks are sampled inside the hook, because they must already be open when the popup
  // appears; a check after the call could not tell the order.
  AppHooks::Current().showPopup = [&](const AppHooks::PopupRequest& request, AppHooks::PopupResult onResult) {
    lockedAtPopup = TouchBlocker::Blocked() || BottomBar::BackLock().Locked();
    w.popups.push_back(request);
    w.answers.push_back(std::move(onResult));
  };
  SDKHelper::InternalErrorForceExit();
  ASSERT_EQ(w.popups.size(), 1u);
  EXPECT_FALSE(lockedAtPopup);
  // These are text keys to be looked up, which is why plainTexts is false below.
  EXPECT_EQ(w.popups[0].titleKey, "system.error");
  EXPECT_EQ(w.popups[0].textKey, "system.internalError");
  EXPECT_TRUE(w.popups[0].errorCode.empty());
  EXPECT_FALSE(w.popups[0].withCancel);
  EXPECT_FALSE(w.popups[0].plainTexts);
  // Showing the popup must not quit yet; that waits for its result.
  EXPECT_EQ(w.quits, 0);
  w.answers[0](1);
  EXPECT_EQ(w.quits, 1);
}

TEST(SDKHelperInjection, PopupHooksShowTheTextsAsTheyStandAndTheTwoButtonOneMapsNonZeroToTrue) {
  InjectedWorld w;
  struct Case {
    int result;
    bool chosen;
  };
  // 2 and -1 are there to show that every result but 0 means yes, not just 1.
  for (Case c : {Case{1, true}, Case{0, false}, Case{2, true}, Case{-1, true}}) {
    SCOPED_TRACE(c.result);
    std::optional<bool> answer;
    SDKHelper::PopupChooseWindow("Switch?", "Log in again", [&](bool ok) { answer = ok; });
    ASSERT_FALSE(w.popups.empty());
    EXPECT_TRUE(w.popups.back().withCancel);
    EXPECT_TRUE(w.popups.back().plainTexts);
    // With plainTexts set, the key fields carry the SDK's finished texts.
    EXPECT_EQ(w.popups.back().titleKey, "Switch?");
    EXPECT_EQ(w.popups.back().textKey, "Log in again");
    w.answers.back()(c.result);
    EXPECT_EQ(answer, c.chosen);
  }
  // With a single button there is nothing to choose, so the callback runs for result 0 as well as
  // for 1.
  for (int result : {0, 1}) {
    int oks = 0;
    SDKHelper::PopupWindow("Notice", "Text", [&] { ++oks; });
    EXPECT_FALSE(w.popups.back().withCancel);
    EXPECT_TRUE(w.popups.back().plainTexts);
    w.answers.back()(result);
    EXPECT_EQ(oks, 1) << "result " << result;
  }
}

TEST(SDKHelperInjection, TheUserNameAndTheReturnToTheFirstSceneComeFromTheSession) {
  InjectedWorld w;
  // Preset to a value no service returns, so that an answer of "no name" differs from a callback
  // that never ran.
  std::optional<std::string> name = "unset";
  SDKHelper::GetUsername([&](std::optional<std::string> n) { name = std::move(n); });
  EXPECT_EQ(name, std::nullopt) << "no user logged in";
  SDKGameServices::Current().username = [] { return std::optional<std::string>("Ayla"); };
  SDKHelper::GetUsername([&](std::optional<std::string> n) { name = std::move(n); });
  EXPECT_EQ(name, "Ayla");

  int backs = 0;
  SDKGameServices::Current().backToFirstScene = [&] { ++backs; };
  SDKHelper::BackToFirstScene();
  EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace qylvane
