/*
 * Follows a Screen through entering, shown, exiting and suspended, checking at each point whether
 * input is held and whether back is accepted. ScreenWorld registers the scenes; loading
 * "DiscSelect" builds the screen and its two EventTriggers. The screen's hooks and those triggers
 * write to one log, so its order shows how they interleave. Tests of a screen already in use call
 * Shown() first, which waits out the entry and clears the log.
 */
#include "ui/kit/screen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/events/event_trigger.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::kit {
namespace {

using engine::testing::TestWorld;

class TestScreen : public Screen {
 public:
  std::vector<std::string>* log = nullptr;
  bool failOnExit = false;

 protected:
  void OnEntering() override { log->push_back("entering"); }
  void OnEntered() override { log->push_back("entered"); }
  void OnExiting() override {
    log->push_back("exiting");
    // Thrown after the log entry, so the exit fails when it has already begun.
    if (failOnExit) throw std::runtime_error("the exit animation is missing");
  }
  void OnSuspending() override { log->push_back("suspending"); }
  void OnResuming() override { log->push_back("resuming"); }
  void OnBack() override { log->push_back("back"); }
};

// Not the opposite of InputFree: with only one of the two locks held both are false, so a half
// released pair fails either check.
bool InputHeld() { return TouchBlocker::Blocked() && BottomBar::BackLock().Locked(); }
bool InputFree() { return !TouchBlocker::Blocked() && !BottomBar::BackLock().Locked(); }

// An app root with its scene switcher and bottom bar, and three scenes: "DiscSelect" holds the screen.
struct ScreenWorld {
  // 1/64 is exact in binary, so the default entry of 0.5 s is 32 whole frames.
  TestWorld world{1.0 / 64};
  std::vector<std::string> log;
  // Null until "DiscSelect" is loaded, and no longer usable once that scene is unloaded; the tests
  // then look only at the loader and the locks.
  TestScreen* screen = nullptr;
  // Read when the scene loads, so a change has to come before Open().
  double enterSeconds = 0.5;

  ScreenWorld() {
    engine::GameObject& root = world.Create("AppRoot");
    auto& scenes = root.AddComponent<SceneManager>();
    scenes.DontDestroyOnLoadScene(root);
    root.AddComponent<GameManager>().sceneManager = &scenes;
    world.Create("BottomBar").AddComponent<BottomBar>();
    world.Step();  // the bar starts, and keeps itself across the loads
    auto& loader = engine::SceneLoader::Current();
    loader.Register("DiscSelect", [this] {
      engine::GameObject& object = engine::World::Current().Create("DiscSelect");
      screen = &object.AddComponent<TestScreen>();
      screen->log = &log;
      screen->enterSeconds = enterSeconds;
      auto& appear = object.AddComponent<EventTrigger>();
      // One entry with the default offset, which fires inside the start and so is logged directly
      // after the screen's hook.
      appear.triggers.resize(1);
      appear.triggers[0].events.AddListener([this] { log.push_back("appear"); });
      auto& disappear = object.AddComponent<EventTrigger>();
      disappear.triggers.resize(1);
      disappear.triggers[0].events.AddListener([this] { log.push_back("disappear"); });
      screen->appear = appear;
      screen->disappear = disappear;
    });
    for (const char* name : {"LevelSelect", "FakeMainMenu"})
      loader.Register(name, [name] { engine::World::Current().Create(std::string(name) + " root"); });
  }
  void Open() {
    engine::SceneLoader::Current().LoadScene("DiscSelect");
    // Runs the load and the beginning of the entry, so Open() returns with the screen still in
    // transition.
    world.Step();
  }
  void Shown() {
    Open();
    world.StepFor(enterSeconds + 0.05);
    // ASSERT_EQ needs a function returning void, and its failure leaves only this helper, not the
    // calling test.
    ASSERT_EQ(screen->phase(), Screen::Phase::Shown);
    log.clear();
  }
  bool Loaded(const char* name) const { return engine::SceneLoader::Current().GetSceneByName(name).has_value(); }
  std::string Active() const { return engine::SceneLoader::Current().activeScene().name; }
};

TEST(Screen, EntersHoldingInputForItsTimeAndRefusesBackMeanwhile) {
  ScreenWorld w;
  w.Open();
  EXPECT_EQ(w.log, (std::vector<std::string>{"entering", "appear"}));
  EXPECT_TRUE(w.screen->InTransition());
  EXPECT_TRUE(InputHeld());
  EXPECT_FALSE(w.screen->Back());
  BottomBar::BackLock().UnlockAll();  // even with the bar's lock gone, the screen refuses
  BottomBar::InvokeBack();
  EXPECT_EQ(w.log.size(), 2u) << "no back during the entry";

  w.world.StepFor(0.5);
  EXPECT_EQ(w.screen->phase(), Screen::Phase::Shown);
  EXPECT_EQ(w.log.back(), "entered");
  EXPECT_TRUE(InputFree());
  BottomBar::InvokeBack();
  EXPECT_EQ(w.log.back(), "back") << "the back action is the bar's once shown";
}

TEST(Screen, AFailureInsideItsExitGivesBothLocksBackAndLeavesItShown) {
  ScreenWorld w;
  w.Shown();
  w.screen->failOnExit = true;
  w.screen->ExitTo("FakeMainMenu", 0, 0.71);
  // The failed exit must not leave the screen stuck as leaving: the phase returns to Shown, both
  // locks are free and the scene stays active.
  w.world.Step();
  EXPECT_TRUE(InputFree());
  EXPECT_EQ(w.screen->phase(), Screen::Phase::Shown);
  EXPECT_EQ(w.Active(), "DiscSelect");

  w.screen->failOnExit = false;
  EXPECT_TRUE(w.screen->Back()) << "still usable";
  EXPECT_TRUE(w.screen->ExitAdditive("LevelSelect", 0.71));
}

TEST(Screen, ExitToSwitchesAfterItsDelayWithInputHeldUntilThen) {
  ScreenWorld w;
  w.Shown();
  ASSERT_TRUE(w.screen->ExitTo("FakeMainMenu", 0, 0.71));
  EXPECT_EQ(w.log, (std::vector<std::string>{"exiting", "disappear"}));
  EXPECT_FALSE(w.screen->Back()) << "no back while leaving";
  EXPECT_FALSE(w.screen->ExitTo("FakeMainMenu")) << "nor a second exit";
  // 0.6 s is short of the 0.71 s delay, so nothing has switched yet; the later 0.4 s brings the
  // total to 1.0 s, past it.
  w.world.StepFor(0.6);
  EXPECT_TRUE(InputHeld());
  EXPECT_EQ(w.Active(), "DiscSelect");
  w.world.StepFor(0.4);
  EXPECT_EQ(w.Active(), "FakeMainMenu");
  EXPECT_TRUE(InputFree());
}

TEST(Screen, ExitAdditiveShowsTheNextSceneAndUnloadsItsOwnAfterTheExitTime) {
  ScreenWorld w;
  w.Shown();
  ASSERT_TRUE(w.screen->ExitAdditive("LevelSelect", 0.71));
  w.world.StepFor(0.25);
  EXPECT_TRUE(w.Loaded("LevelSelect"));
  EXPECT_EQ(w.Active(), "LevelSelect");
  EXPECT_TRUE(w.Loaded("DiscSelect")) << "kept for its exit animation";
  EXPECT_EQ(w.log, (std::vector<std::string>{"exiting", "disappear"}));
  EXPECT_TRUE(InputHeld());
  // 0.25 + 0.6 = 0.85 s is past the exit time of 0.71 s, so input is free; the old scene is
  // checked 0.1 s later, when it must be gone.
  w.world.StepFor(0.6);
  EXPECT_TRUE(InputFree());
  w.world.StepFor(0.1);
  EXPECT_FALSE(w.Loaded("DiscSelect"));
}

TEST(Screen, AnUnknownSceneIsRefusedWithoutHoldingInput) {
  ScreenWorld w;
  w.Shown();
  // The refusal has to leave the phase and the locks as they were, or the screen would wait for a
  // scene that never comes.
  EXPECT_FALSE(w.screen->ExitAdditive("NoSuchScene", 0.71));
  EXPECT_TRUE(InputFree());
  EXPECT_EQ(w.screen->phase(), Screen::Phase::Shown);
}

TEST(Screen, ASuspendedScreenGivesUpTheBackActionUntilItResumes) {
  ScreenWorld w;
  w.Shown();
  const int32_t registered = w.screen->backIndex();
  EXPECT_NE(registered, 0);
  ASSERT_TRUE(w.screen->Suspend());
  // Index 0 means that no back action is registered with the bar.
  EXPECT_EQ(w.screen->backIndex(), 0);
  BottomBar::InvokeBack();
  EXPECT_FALSE(w.screen->Back());
  ASSERT_TRUE(w.screen->Resume());
  // The log holds a single "back", which comes from this call; the one made while suspended left
  // no trace. Resuming plays "appear" again but does not repeat the entering hooks.
  BottomBar::InvokeBack();
  EXPECT_EQ(w.log, (std::vector<std::string>{"suspending", "disappear", "resuming", "appear", "back"}));
  EXPECT_FALSE(w.screen->Resume()) << "only a suspended screen resumes";
}

}  // namespace
}  // namespace qylvane::kit
