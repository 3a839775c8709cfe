/*
 * Checks scene loading in a test world, from build indices and kept objects to async progress and
 * unloading. Scenes are registered as callbacks that create objects, and a load runs the callback
 * of the scene it names. Plain loads take effect inside the call, so their tests look at roots and
 * handles straight away. Async loads and unloads move on only when the world steps, so those tests
 * count frames.
 */
#include <gtest/gtest.h>

#include "engine/core/behaviour.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "tests/engine/core/recorder.h"

namespace {

using engine::GameObject;
using engine::LoadSceneMode;
using engine::Ref;
using engine::SceneLoader;
using engine::testing::TestWorld;

// Registers "Title" (one object "title") and "Menu" (one object "menu" with a child) in a test world.
struct SceneWorld {
  // Members are initialised in the order they are declared, so the world exists before scenes asks
  // for the current loader. Swapping the two lines would look the loader up before this world is
  // built. Each step lasts 0.125 s.
  TestWorld world{0.125};
  SceneLoader& scenes = SceneLoader::Current();
  SceneWorld() {
    scenes.Register("Title", [] { GameObject::Create("title"); });
    // The inner Create runs first because its result is the parent argument, so "menu" is a root
    // and "child" hangs below it. That is why RootNames lists only "menu" for this scene.
    scenes.Register("Menu", [] { GameObject::Create("child", &GameObject::Create("menu")); });
  }
  // Reads the roots of the whole world, not of one scene, so objects kept across loads and objects
  // of additive scenes are listed too.
  std::vector<std::string> RootNames() {
    std::vector<std::string> names;
    for (GameObject* o : engine::World::Current().roots()) names.push_back(o->name());
    return names;
  }
};

TEST(SceneLoader, ScenesGetBuildIndicesInRegistrationOrder) {
  SceneWorld s;
  EXPECT_EQ(s.scenes.sceneCountInBuild(), 2);
  // Indices count from 0 in the order of Register, so "Title" is 0 and "Menu" is 1.
  EXPECT_TRUE(s.scenes.LoadScene(1));
  EXPECT_EQ(s.scenes.activeScene().name, "Menu");
  EXPECT_EQ(s.scenes.activeScene().buildIndex, 1);
  EXPECT_FALSE(s.scenes.LoadScene("Nowhere"));
  EXPECT_TRUE(s.world.log().Contains(engine::LogLevel::Error, "Unknown scene: Nowhere"));
}

TEST(SceneLoader, ASingleLoadDestroysEverythingButKeptObjects) {
  SceneWorld s;
  s.scenes.LoadScene("Title");
  // A Ref tests false once its object is destroyed, so it can be asked after the load. The plain
  // reference kept may only be used later because its object survives.
  Ref<GameObject> title = s.world.Create("title-runtime");
  auto& kept = s.world.Create("kept");
  Ref<GameObject> keptChild = s.world.Create("kept-child", &kept);
  // Keeping a root keeps what is below it, so the child needs no call of its own.
  engine::DontDestroyOnLoad(kept);
  s.scenes.LoadScene("Menu");
  EXPECT_FALSE(title);
  EXPECT_TRUE(keptChild);
  EXPECT_EQ(s.RootNames(), (std::vector<std::string>{"kept", "menu"}));
  EXPECT_EQ(kept.sceneHandle(), engine::Scene::kKeptHandle);
}

TEST(SceneLoader, DontDestroyOnLoadRefusesAChild) {
  SceneWorld s;
  auto& root = s.world.Create("root");
  Ref<GameObject> child = s.world.Create("child", &root);
  // The refused call changes nothing about the child. It stays under its unkept root and goes with
  // it in the next single load.
  engine::DontDestroyOnLoad(*child);
  EXPECT_TRUE(s.world.log().Contains(engine::LogLevel::Warning, "DontDestroyOnLoad needs a root object: 'child'"));
  s.scenes.LoadScene("Title");
  EXPECT_FALSE(child);
}

TEST(SceneLoader, RuntimeObjectsJoinTheActiveScene) {
  SceneWorld s;
  s.scenes.LoadScene("Title");
  s.scenes.LoadScene("Menu", LoadSceneMode::Additive);
  // An additive load does not change the active scene, so this object still joins "Title". Only
  // SetActiveScene redirects objects made later.
  EXPECT_EQ(s.world.Create("made").sceneHandle(), s.scenes.activeScene().handle);
  EXPECT_EQ(s.scenes.activeScene().name, "Title");
  ASSERT_TRUE(s.scenes.SetActiveScene(*s.scenes.GetSceneByName("Menu")));
  EXPECT_EQ(s.world.Create("made later").sceneHandle(), s.scenes.GetSceneByName("Menu")->handle);
}

// Progress of an async load whose activation is allowed in the given frame.
struct AsyncCase {
  const char* name;
  int allowInFrame;                        // 0: allowed from the start
  // Entry 0 belongs to frame 1. The length also sets how many frames the test steps, so it should
  // reach past doneInFrame to show that the value holds.
  std::vector<float> progressAfterFrames;  // frames 1..n
  int doneInFrame;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of AsyncCase. It
// makes failure output show the case name.
void PrintTo(const AsyncCase& c, std::ostream* os) { *os << c.name; }

class AsyncLoad : public ::testing::TestWithParam<AsyncCase> {};

TEST_P(AsyncLoad, ProgressStopsAtNineTenthsUntilActivationIsAllowed) {
  const AsyncCase& c = GetParam();
  SceneWorld s;
  s.scenes.LoadScene("Title");
  auto op = s.scenes.LoadSceneAsync("Menu");
  ASSERT_NE(op, nullptr);
  // Must be set before the first step, since an allowed load completes in frame 1.
  op->allowSceneActivation = c.allowInFrame == 0;
  int callbacks = 0;
  op->OnCompleted([&](engine::AsyncProgress&) { ++callbacks; });
  EXPECT_EQ(op->progress(), 0.0f);
  int doneIn = -1;
  for (size_t frame = 1; frame <= c.progressAfterFrames.size(); ++frame) {
    s.world.Step();
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_FLOAT_EQ(op->progress(), c.progressAfterFrames[frame - 1]);
    if (op->isDone() && doneIn < 0) doneIn = static_cast<int>(frame);
    // The flag changes after the step of this frame, so it can only act in the next one: allowed
    // in frame 3 means done in frame 4. With allowInFrame 0 this never matches, because frames
    // count from 1.
    if (static_cast<int>(frame) == c.allowInFrame) op->allowSceneActivation = true;
  }
  EXPECT_EQ(doneIn, c.doneInFrame);
  // Both cases step one frame beyond completion, so a callback that ran again would be counted
  // here.
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(s.scenes.activeScene().name, "Menu");
  EXPECT_EQ(op->scene().name, "Menu");
  // No mode was given to LoadSceneAsync, and the load replaced the objects of "Title".
  EXPECT_EQ(s.RootNames(), (std::vector<std::string>{"menu"}));
}

// The lambda turns each case name into the test name suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AsyncLoad,
                         ::testing::Values(AsyncCase{"AllowedFromTheStart", 0, {1, 1}, 1},
                                           AsyncCase{"HeldForThreeFrames", 3, {0.9f, 0.9f, 0.9f, 1, 1}, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneLoader, HeldActivationHoldsBackLaterOperations) {
  SceneWorld s;
  auto first = s.scenes.LoadSceneAsync("Title", LoadSceneMode::Additive);
  auto second = s.scenes.LoadSceneAsync("Menu", LoadSceneMode::Additive);
  // Operations activate in the order they were requested. The second load is allowed to activate
  // but waits at 0.9 behind the first, and both finish in the single step after the release.
  first->allowSceneActivation = false;
  s.world.StepFrames(2);
  EXPECT_FALSE(second->isDone());
  EXPECT_FLOAT_EQ(second->progress(), 0.9f);
  first->allowSceneActivation = true;
  s.world.Step();
  EXPECT_TRUE(first->isDone());
  EXPECT_TRUE(second->isDone());
}

TEST(SceneLoader, AdditiveScenesUnloadOnTheirOwnAndTheLastSceneStays) {
  SceneWorld s;
  std::vector<std::pair<std::string, std::string>> changes;
  // Added before the first load so that it also sees the change from no scene, whose name is
  // empty. The last recorded change comes from unloading the active "Menu", which makes "Title"
  // active again.
  s.scenes.AddActiveSceneChangedListener(
      [&](const engine::Scene& from, const engine::Scene& to) { changes.emplace_back(from.name, to.name); });
  s.scenes.LoadScene("Title");
  s.scenes.LoadScene("Menu", LoadSceneMode::Additive);
  s.scenes.SetActiveScene(*s.scenes.GetSceneByName("Menu"));
  auto op = s.scenes.UnloadSceneAsync("Menu");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(s.RootNames(), (std::vector<std::string>{"title", "menu"})) << "unloading completes in a later frame";
  s.world.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(s.RootNames(), (std::vector<std::string>{"title"}));
  EXPECT_EQ(s.scenes.UnloadSceneAsync("Title"), nullptr);
  EXPECT_TRUE(s.world.log().Contains(engine::LogLevel::Error, "Cannot unload the last loaded scene: Title"));
  EXPECT_EQ(changes,
            (std::vector<std::pair<std::string, std::string>>{{"", "Title"}, {"Title", "Menu"}, {"Menu", "Title"}}));
}

TEST(SceneLoader, ASceneIsCompleteBeforeItsObjectsWake) {
  // Declared before the world so that it is destroyed after it, as the recorders in that world are
  // given its address.
  enginetest::Journal journal;
  SceneWorld s;
  struct FindsMenu : engine::Behaviour {
    bool found = false;
    void Awake() override { found = !SceneLoader::Current().RootObjects(SceneLoader::Current().activeScene()).empty(); }
  };
  s.scenes.Register("Level", [&] {
    GameObject::Create("a").AddComponent<enginetest::Recorder>(&journal, "a");
    GameObject::Create("b").AddComponent<enginetest::Recorder>(&journal, "b");
  });
  s.scenes.LoadScene("Level");
  // No step is needed: LoadScene returns with both objects awake and enabled, in creation order,
  // each enabled before the next one wakes.
  EXPECT_EQ(journal, (enginetest::Journal{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST(SceneLoader, TimeSinceLevelLoadRestartsWithASingleLoad) {
  SceneWorld s;
  // These 4 steps (0.5 s) must not count. The 2 steps after the load give 2 x 0.125 = 0.25, which
  // a double holds exactly, so plain equality works.
  s.world.StepFrames(4);
  s.scenes.LoadScene("Title");
  s.world.StepFrames(2);
  EXPECT_EQ(s.world.time().timeSinceLevelLoad(), 0.25);
}

struct Loader : engine::Behaviour {
  // Stays -1 if the routine never resumes after the load.
  int64_t loadedInFrame = -1;
  engine::Routine LoadMenu() {
    auto op = SceneLoader::Current().LoadSceneAsync("Menu", LoadSceneMode::Additive);
    co_await op;
    loadedInFrame = engine::Time::Current().frameCount();
  }
};

TEST(SceneLoader, ALoadCanBeAwaitedFromARoutine) {
  SceneWorld s;
  auto& loader = s.world.Create("loader").AddComponent<Loader>();
  loader.StartRoutine(loader.LoadMenu());
  // More frames than needed, so that a late resume would show up as frame 2 or 3 and not as -1.
  s.world.StepFrames(3);
  EXPECT_EQ(loader.loadedInFrame, 1) << "the scene step comes before the routine step of the same frame";
}

}  // namespace
