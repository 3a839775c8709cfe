/*
 * Checks when queued toasts appear and leave, what they show, that touches pass through them and
 * that one control keeps the queue. The timing tests share a log that queues toasts, steps the
 * world in fixed frames and notes when each toast object is active, so they judge what is on
 * screen and not the queue's own state. Their expected times come from a stay of 3.5 s and a gap
 * of 0.5 s, which puts starts 4 s apart. The other tests read the current toast from the control,
 * which has one as soon as a toast is queued with nothing ahead of it.
 */
#include "ui/toasts/toast_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/app_services.h"
#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_handlers.h"
#include "tests/engine/ui/ui_fixture.h"
#include "ui/toasts/got_achievement_toast_control.h"
#include "ui/toasts/normal_toast_control.h"
#include "ui/toasts/toast_templates.h"

namespace qylvane {
namespace {

using engine::GameObject;
using engine::Ref;

// Frames of 1/8 s, so every time below is exact.
constexpr double kDt = 0.125;

// When each queued toast was on screen: the first and the last frame it was seen, in seconds from the
// test's start (toasts are looked at after every frame, and once as they are queued).
struct ToastLog {
  engine::uitest::UiWorld ui;
  double t0 = 0;
  // A Ref reads as empty once its object is destroyed, which tells a removed toast from one that
  // is inactive and still waiting.
  std::vector<Ref<GameObject>> toasts;
  // Share their index with toasts; -1 means not yet seen on screen.
  std::vector<double> first, last;

  ToastLog() {
    ui.world.Step(kDt);
    t0 = ui.world.time().time();
  }
  double Now() { return ui.world.time().time() - t0; }
  // Searches the roots from the back, since an earlier toast may still be there under the same
  // name and the newest one is wanted. The closing Look catches a toast that shows on being
  // queued, so its first time is the queue time and not one frame later.
  void Queue(const std::string& title) {
    ToastControl::NormalToast(title, "text of " + title);
    const auto& roots = engine::World::Current().roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
      if ((*it)->name() == ToastTemplates::kNormalToast) {
        toasts.emplace_back(*it);
        break;
      }
    first.push_back(-1);
    last.push_back(-1);
    Look();
  }
  void Look() {
    int visible = 0;
    for (size_t i = 0; i < toasts.size(); ++i) {
      GameObject* toast = toasts[i].Get();
      if (!toast || !toast->activeInHierarchy()) continue;
      ++visible;
      if (first[i] < 0) first[i] = Now();
      last[i] = Now();
    }
    EXPECT_LE(visible, 1) << "two toasts at once at " << Now();
  }
  // Runs no frame if the time is already reached, so StepTo(0.0) leaves the clock at 0.
  void StepTo(double seconds) {
    while (Now() < seconds) {
      ui.world.Step(kDt);
      Look();
    }
  }
};

TEST(ToastQueue, ToastsQueuedAtOnceShowAtZeroFourAndEightSecondsForThreeAndAHalfEach) {
  ToastLog log;
  log.Queue("a");
  log.Queue("b");
  log.Queue("c");
  log.StepTo(13);
  EXPECT_EQ(log.first, (std::vector<double>{0, 4, 8}));
  // Seen last in the frame before the one that reaches 3.5 s.
  EXPECT_EQ(log.last, (std::vector<double>{3.375, 7.375, 11.375}));
  for (auto& toast : log.toasts) EXPECT_FALSE(toast) << "destroyed after its stay";
  EXPECT_FALSE(ToastControl::instance()->showingToast());
}

TEST(ToastQueue, ToastsQueuedAtZeroFourAndEightSecondsShowOneAfterAnotherWithTheirGap) {
  ToastLog log;
  // Each toast arrives just as the gap after the previous one ends (3.5 + 0.5 = 4), so it shows
  // without waiting for another frame.
  for (double at : {0.0, 4.0, 8.0}) {
    log.StepTo(at);
    log.Queue("at " + std::to_string(at));
  }
  log.StepTo(13);
  EXPECT_EQ(log.first, (std::vector<double>{0, 4, 8}));
  EXPECT_EQ(log.last, (std::vector<double>{3.375, 7.375, 11.375}));
}

TEST(ToastQueue, ToastsQueuedWhileDisallowedWaitAndThenShowInOrderBehindEachOther) {
  ToastLog log;
  // Must come before the first Queue, or "a" would show at once.
  ToastControl::SetAllowShowToast(false);
  log.Queue("a");
  log.StepTo(1);
  log.Queue("b");
  log.StepTo(10);
  EXPECT_EQ(log.first, (std::vector<double>{-1, -1})) << "held while a level is played";
  ToastControl::SetAllowShowToast(true);
  log.StepTo(11);
  // Joins behind "b", which is still waiting: "a" shows at 10.125, "b" 4 s later at 14.125 and "c"
  // at 18.125.
  log.Queue("c");
  log.StepTo(25);
  // Tested once a frame: the first shows in the next frame, the others follow at their gap.
  EXPECT_EQ(log.first, (std::vector<double>{10.125, 14.125, 18.125}));
}

TEST(ToastQueue, ARestartSwitchesToastsBackOnAndTakesTheShownToastAtOnce) {
  ToastLog log;
  GameObject& appRoot = log.ui.world.Create("AppRoot");
  auto& scenes = appRoot.AddComponent<SceneManager>();
  appRoot.AddComponent<GameManager>().sceneManager = &scenes;
  log.ui.world.Step(kDt);
  // Zeroes the clock again after the extra frame, so the times below count from the first Queue.
  log.t0 = log.ui.world.time().time();

  log.Queue("shown");
  log.Queue("next");
  log.StepTo(1);
  ASSERT_TRUE(log.toasts[0]);
  ToastControl::SetAllowShowToast(false);  // a level starts...
  scenes.ClearDontDestroyOnLoadObject();   // ...and is left by a restart before its results
  EXPECT_TRUE(ToastControl::AllowShowToast());
  EXPECT_FALSE(log.toasts[0]) << "kept only until the restart";
  log.StepTo(6);
  // 1.625 is the restart at 1, one frame of 0.125 and the gap of 0.5; the rest of the 3.5 s stay
  // is not waited out.
  EXPECT_EQ(log.first[1], 1.625) << "the gap after the cut-short toast, then the next";

  // The restart after that one is seen too.
  ToastControl::SetAllowShowToast(false);
  log.ui.world.Step(kDt);
  scenes.ClearDontDestroyOnLoadObject();
  EXPECT_TRUE(ToastControl::AllowShowToast());
}

TEST(ToastContent, TheToastsShowTheirTextsAndTheAchievementItsLocalisedName) {
  engine::uitest::UiWorld ui;
  // The achievement's id stands in brackets inside the key. The text is loaded before the toast is
  // queued so that the name can be found.
  MultiLanguageService::LoadText("ach.[first_light].name=First Light\n");
  ToastControl::NormalToast("Gift", "A present for you");
  ToastControl::GotAchievement("first_light");
  ToastControlBase* shown = ToastControl::instance()->current();
  auto* normal = dynamic_cast<NormalToastControl*>(shown);
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->titleText->text(), "Gift");
  EXPECT_EQ(normal->textText->text(), "A present for you");
  // One stay and one gap, after which the achievement queued second is the current toast.
  ui.world.StepFor(4.0, kDt);
  auto* achievement = dynamic_cast<GotAchievementToastControl*>(ToastControl::instance()->current());
  ASSERT_NE(achievement, nullptr);
  EXPECT_EQ(achievement->nameText->text(), "First Light");
  EXPECT_TRUE(AppServices::Current().allowShowToast());
}

// Counts the taps that reach the screen under the toast.
struct TapCounter : engine::Behaviour, engine::PointerClickHandler {
  int taps = 0;
  void OnPointerClick(engine::PointerEvent&) override { ++taps; }
};

TEST(ToastContent, AToastOverAScreenLetsItsTouchesThrough) {
  engine::uitest::UiWorld ui;
  engine::EventSystem::Current();
  engine::Canvas& screen = ui.MakeCanvas("screen");
  engine::Image& button = ui.PlaceImage(screen.gameObject(), "button", {0, 0, 1080, 1920});
  auto& counter = button.gameObject().AddComponent<TapCounter>();
  ToastControl::NormalToast("Over", "the button");
  ui.world.StepFor(1.0, kDt);  // slid in
  ASSERT_NE(ToastControl::instance()->current(), nullptr);
  // A tap in the middle of the panel.
  const float y = 1920 - ToastTemplates::kTopMargin - ToastTemplates::kPanelHeight / 2;
  ui.Touch(0, engine::TouchPhase::Began, 540, y);
  ui.Step();
  ui.Touch(0, engine::TouchPhase::Ended, 540, y);
  ui.Step();
  EXPECT_EQ(counter.taps, 1);
}

TEST(ToastControlLifetime, ASecondToastControlDestroysItsOwnObjectAndTheFirstKeepsTheQueue) {
  engine::uitest::UiWorld ui;
  ToastControl& first = ToastControl::Install();
  EXPECT_EQ(&ToastControl::Install(), &first) << "installing again finds it";
  Ref<GameObject> second = &ui.world.Create("another").AddComponent<ToastControl>().gameObject();
  // No frame has run since the component was added, so the second object has to be gone already.
  EXPECT_FALSE(second);
  EXPECT_EQ(ToastControl::instance(), &first);
  ToastControl::NormalToast("still", "works");
  EXPECT_NE(first.current(), nullptr);
}

}  // namespace
}  // namespace qylvane
