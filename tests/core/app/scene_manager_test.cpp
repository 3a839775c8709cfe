/*
 * Runs a SceneManager inside a simulated engine world and checks when a scene switch ends, which
 * events it fires and what survives it. SwitchWorld builds the shared start: registered scenes, a
 * kept app root with the manager, and "Title" active. The tests register callbacks, request a
 * switch, then step the world frame by frame until IsSwitching() turns false or a callback has
 * fired, and read times relative to the moment of the request. Several tests end with a second
 * switch, because a refused, failed or broken request must leave the manager usable.
 */
#include "core/app/scene_manager.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::testing::TestWorld;
using qylvane::SceneManager;

// Four scenes, each with one root object named after it, and an app root carrying the scene
// manager, kept across switches as the app root keeps itself. Starts in "Title".
struct SwitchWorld {
  TestWorld world{0.1};
  engine::SceneLoader& engineScenes = engine::SceneLoader::Current();
  SceneManager* scenes = nullptr;
  // Turns false once the object is destroyed, so a test can ask about the root after it is gone.
  Ref<GameObject> appRoot;

  SwitchWorld() {
    for (const char* name : {"Title", "MainMenu", "LevelSelect", "Level"})
      engineScenes.Register(name, [name] { GameObject::Create(std::string(name) + " root"); });
    GameObject& root = world.Create("app root");
    scenes = &root.AddComponent<SceneManager>();
    // Must come before the load below: objects that are not kept go with their scene, and this
    // root holds the manager that `scenes` points to.
    scenes->DontDestroyOnLoadScene(root);
    appRoot = root;
    engineScenes.LoadScene("Title");
  }
  std::string Active() const { return engineScenes.activeScene().name; }
  double Now() { return world.time().time(); }
};

// The moment the wait-over events of a switch fire, for a load ready after the first frame.
struct TimingCase {
  const char* name;
  double loadSeconds;  // length of the first frame: the load is ready at its end
  double transTime;
  std::optional<double> predicateFrom;  // the caller's condition holds from this moment on
  // The largest of loadSeconds, transTime and predicateFrom, in seconds after the request.
  double expectedWaitOver;
};

class SceneSwitchTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(SceneSwitchTiming, TheTransitionEndsAfterTheLongestOfLoadTransitionTimeAndCondition) {
  const TimingCase& c = GetParam();
  SwitchWorld s;
  s.world.Step(0.1);
  const double start = s.Now();
  std::vector<double> waitOver;
  s.scenes->SetWaitOverAction([&] { waitOver.push_back(s.Now() - start); });
  SceneManager::Predicate predicate;
  // The tolerance absorbs rounding from summed 0.1 s steps. Without it 0.4 + 18 * 0.1 could land
  // just below 2.2 and the condition would hold one whole frame late.
  if (c.predicateFrom) predicate = [&, from = *c.predicateFrom] { return s.Now() - start >= from - 1e-9; };

  ASSERT_TRUE(s.scenes->StartNextScene("MainMenu", c.transTime, predicate));
  EXPECT_TRUE(s.scenes->IsSwitching());
  s.world.Step(c.loadSeconds);
  ASSERT_TRUE(s.world.StepUntil([&] { return !waitOver.empty(); }, 100, 0.1));

  ASSERT_EQ(waitOver.size(), 1u);
  EXPECT_NEAR(waitOver[0], c.expectedWaitOver, 1e-9);
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 5));
  EXPECT_EQ(s.Active(), "MainMenu");
  EXPECT_FALSE(s.scenes->HasPendingLoad());
  EXPECT_EQ(waitOver.size(), 1u);
}

// The frames after the load last 0.1 s, so each expected time falls on a frame's end: 0.4 + 13 *
// 0.1 = 1.7, 2.5 + 5 * 0.1 = 3.0 and 0.4 + 18 * 0.1 = 2.2. In the second case the 2.5 s frame
// already exceeds 1.7, so no further frame is needed.
INSTANTIATE_TEST_SUITE_P(Cases, SceneSwitchTiming,
                         ::testing::Values(TimingCase{"QuickLoadWaitsOutTheTransition", 0.4, 1.7, std::nullopt, 1.7},
                                           TimingCase{"SlowLoadEndsAsSoonAsReady", 2.5, 1.7, std::nullopt, 2.5},
                                           TimingCase{"SlowLoadThenWaitsForTheCondition", 2.5, 1.7, 3.0, 3.0},
                                           TimingCase{"ConditionMetEarlyChangesNothing", 0.4, 1.7, 1.0, 1.7},
                                           TimingCase{"ConditionAfterTheTransitionTime", 0.4, 1.7, 2.2, 2.2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The requests name the active scene, nothing, and an unregistered scene. The wait-over events run
// inside the refused call, since no switch will follow to fire them and a caller holding a touch
// block would stay blocked; no frame is stepped before `held` is checked.
TEST(SceneManager, ARequestThatChangesNoSceneIsRefusedAndEndsItsCallersWaitAtOnce) {
  struct Case {
    const char* scene;
    bool errorLogged;
  };
  for (Case c : {Case{"Title", false}, Case{"", false}, Case{"Nowhere", true}}) {
    SCOPED_TRACE(c.scene);
    SwitchWorld s;
    // The caller's touch block, released in the wait-over event as the main menu does.
    int held = 1;
    s.scenes->SetWaitOverEngineEvent([&] { --held; });
    EXPECT_FALSE(s.scenes->StartNextScene(c.scene, 0.5));
    EXPECT_EQ(held, 0);
    EXPECT_FALSE(s.scenes->IsSwitching());
    EXPECT_FALSE(s.scenes->HasPendingLoad());
    EXPECT_EQ(s.world.log().Contains(engine::LogLevel::Error, "Unknown scene: Nowhere"), c.errorLogged);

    // Nothing is left behind: the next switch runs and fires only its own events.
    int later = 0;
    s.scenes->SetWaitOverEngineEvent([&] { ++later; });
    ASSERT_TRUE(s.scenes->StartNextScene("MainMenu", 0.5));
    ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
    EXPECT_EQ(s.Active(), "MainMenu");
    // It would be -1 if the later switch had fired the refused request's event again.
    EXPECT_EQ(held, 0);
    EXPECT_EQ(later, 1);
  }
}

TEST(SceneManager, ARequestDuringASwitchIsDroppedAndItsEventsEndWithTheRunningSwitch) {
  SwitchWorld s;
  ASSERT_TRUE(s.scenes->StartNextScene("MainMenu", 0.5));
  s.world.Step();
  int held = 1;
  // Registered after the first switch started, so it is the running switch that must release it.
  s.scenes->SetWaitOverAction([&] { --held; });
  EXPECT_FALSE(s.scenes->StartNextScene("Level", 0.5));
  EXPECT_EQ(s.scenes->nextScene(), "MainMenu");
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  EXPECT_EQ(s.Active(), "MainMenu");
  EXPECT_EQ(held, 0);

  EXPECT_TRUE(s.scenes->StartNextScene("Level", 0.5));
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  EXPECT_EQ(s.Active(), "Level");
}

TEST(SceneManager, APreparedLoadWaitsForItsStartAndRefusesOtherRequests) {
  SwitchWorld s;
  // Nothing is prepared yet, and neither the active scene nor an empty name can be prepared.
  EXPECT_FALSE(s.scenes->StartNextScenePrepared(0.5));
  EXPECT_FALSE(s.scenes->PreparedNextScene("Title"));
  EXPECT_FALSE(s.scenes->PreparedNextScene(""));
  ASSERT_TRUE(s.scenes->PreparedNextScene("MainMenu"));
  EXPECT_FALSE(s.scenes->IsSwitching());
  s.world.StepFrames(10);
  EXPECT_EQ(s.Active(), "Title");

  EXPECT_FALSE(s.scenes->StartNextScene("Level", 0.5));
  EXPECT_FALSE(s.scenes->PreparedNextScene("Level"));
  bool waitOver = false;
  s.scenes->SetWaitOverAction([&] { waitOver = true; });
  const double start = s.Now();
  // The transition time counts from this call and not from the preparation ten frames earlier. The
  // condition holds from the start, so it adds nothing and the wait lasts 0.5 s, five frames.
  ASSERT_TRUE(s.scenes->StartNextScenePrepared(0.5, [] { return true; }));
  EXPECT_FALSE(s.scenes->StartNextScenePrepared(0.5));
  ASSERT_TRUE(s.world.StepUntil([&] { return waitOver; }, 50));
  EXPECT_NEAR(s.Now() - start, 0.5, 1e-9);
  EXPECT_EQ(s.Active(), "MainMenu");
}

TEST(SceneManager, AFailedPreparedLoadDoesNotBlockLaterSwitches) {
  SwitchWorld s;
  EXPECT_FALSE(s.scenes->PreparedNextScene("Nowhere"));
  EXPECT_FALSE(s.scenes->HasPendingLoad());
  EXPECT_TRUE(s.scenes->PreparedNextScene("MainMenu"));
}

// The loop ends in "LevelSelect", so "MainMenu" is no longer active. The request must be judged by
// the active scene; the finished switch to "MainMenu" is no reason to refuse it.
TEST(SceneManager, PreparingTheSceneOfAnEarlierSwitchWorksFromAnotherScene) {
  SwitchWorld s;
  for (const char* next : {"MainMenu", "LevelSelect"}) {
    ASSERT_TRUE(s.scenes->StartNextScene(next, 0.2));
    ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  }
  EXPECT_TRUE(s.scenes->PreparedNextScene("MainMenu"));
}

TEST(SceneManager, TheTextFormReadsSceneAndSecondsAndRefusesAMissingTime) {
  SwitchWorld s;
  EXPECT_FALSE(s.scenes->StartNextScene(std::string_view("MainMenu")));
  EXPECT_TRUE(s.world.log().Contains(engine::LogLevel::Error, "Scene switch needs \"scene,seconds\": \"MainMenu\""));
  EXPECT_FALSE(s.scenes->StartNextScene(std::string_view("MainMenu,soon")));
  EXPECT_FALSE(s.scenes->HasPendingLoad());

  bool waitOver = false;
  // Registered after the refusals, so only the accepted switch can set the flag.
  s.scenes->SetWaitOverAction([&] { waitOver = true; });
  const double start = s.Now();
  ASSERT_TRUE(s.scenes->StartNextScene(std::string_view("MainMenu, 1.5")));
  ASSERT_TRUE(s.world.StepUntil([&] { return waitOver; }, 50));
  EXPECT_NEAR(s.Now() - start, 1.5, 1e-9);
}

// The events are registered in another order than they fire. After the load the trigger comes
// before the engine event; at the end of the wait come the triggers in the order they were added,
// then the engine event, then the action. The throwing trigger is logged and the one behind it
// still runs.
TEST(SceneManager, LoadOverEventsFireOnceAfterTheNewSceneLoadedAndWaitOverEventsInOrder) {
  SwitchWorld s;
  std::vector<std::string> seen;
  s.scenes->SetLoadOverEngineEvent([&] { seen.push_back("load engine event in " + s.Active()); });
  s.scenes->SetLoadOverEvent([&] { seen.push_back("load trigger in " + s.Active()); });
  s.scenes->SetWaitOverAction([&] { seen.push_back("action"); });
  s.scenes->SetWaitOverEngineEvent([&] { seen.push_back("engine event"); });
  s.scenes->SetWaitOverEvent([&] { seen.push_back("trigger 1"); });
  s.scenes->SetWaitOverEvent([&] { throw std::runtime_error("broken trigger"); });
  s.scenes->SetWaitOverEvent([&] { seen.push_back("trigger 3"); });
  ASSERT_TRUE(s.scenes->StartNextScene("MainMenu", 0.5));
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  EXPECT_EQ(seen, (std::vector<std::string>{"load trigger in MainMenu", "load engine event in MainMenu", "trigger 1",
                                            "trigger 3", "engine event", "action"}));
  EXPECT_TRUE(s.world.log().Contains(engine::LogLevel::Error, "Exception in scene switch event: broken trigger"));

  seen.clear();
  // No events are registered again, so an empty list shows that the first switch used them up.
  ASSERT_TRUE(s.scenes->StartNextScene("Level", 0.5));
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  EXPECT_TRUE(seen.empty());
}

TEST(SceneManager, ACutInObjectLivesUntilTheTransitionAwayFromItsSceneHasEnded) {
  SwitchWorld s;
  s.engineScenes.LoadScene("LevelSelect");
  Ref<GameObject> cutIn = s.world.Create("cut-in");
  s.scenes->DontDestroyBeforeCutIn(*cutIn);
  bool cutInAliveAtWaitOver = false;
  // Reads the reference when the event fires, which shows that the object outlives the wait and
  // goes only afterwards.
  s.scenes->SetWaitOverAction([&] { cutInAliveAtWaitOver = static_cast<bool>(cutIn); });

  ASSERT_TRUE(s.scenes->StartNextScene("Level", 1.0));
  ASSERT_TRUE(s.world.StepUntil([&] { return s.Active() == "Level"; }, 50));
  EXPECT_TRUE(cutIn);
  ASSERT_TRUE(s.world.StepUntil([&] { return !cutIn; }, 50));
  EXPECT_TRUE(cutInAliveAtWaitOver);

  // One made in "Level" is left alone until a switch leaves "Level".
  Ref<GameObject> second = s.world.Create("second cut-in");
  // The first switch may still be finishing here; its cleanup must not take an object that belongs
  // to the scene it arrived in.
  s.scenes->DontDestroyBeforeCutIn(*second);
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  EXPECT_TRUE(second);
  ASSERT_TRUE(s.scenes->StartNextScene("MainMenu", 0.2));
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  EXPECT_FALSE(second);
}

TEST(SceneManager, KeptObjectsSurviveSwitchesUntilTheLogoutClearsThem) {
  SwitchWorld s;
  Ref<GameObject> menu = s.world.Create("kept menu");
  s.scenes->DontDestroyOnLoadScene(*menu);
  Ref<GameObject> plain = s.world.Create("plain");
  ASSERT_TRUE(s.scenes->StartNextScene("MainMenu", 0.2));
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  EXPECT_TRUE(menu);
  EXPECT_TRUE(s.appRoot);
  EXPECT_FALSE(plain);

  Ref<GameObject> scene = s.world.Create("scene object");
  // Destroys the app root too, and with it the manager, so `scenes` must not be used after this
  // call.
  s.scenes->ClearDontDestroyOnLoadObject();
  EXPECT_FALSE(menu);
  EXPECT_FALSE(s.appRoot);
  EXPECT_TRUE(scene);
  s.world.Step();
}

TEST(SceneManager, AConditionThatThrowsEndsTheSwitchWithoutBlockingTheNextOne) {
  SwitchWorld s;
  // The lambda needs its `-> bool`, as a body that only throws would be deduced as returning void
  // and not fit the predicate.
  ASSERT_TRUE(s.scenes->StartNextScene("MainMenu", 0.2, []() -> bool { throw std::runtime_error("bad"); }));
  ASSERT_TRUE(s.world.StepUntil([&] { return !s.scenes->IsSwitching(); }, 50));
  EXPECT_FALSE(s.scenes->HasPendingLoad());
  s.world.StepFrames(2);
  EXPECT_TRUE(s.scenes->StartNextScene("Level", 0.2));
}

}  // namespace
