/*
 * Checks the order in which an engine world calls a component's lifecycle methods, along with
 * template instantiation, parenting, component lookup and membership of the update passes.
 * Recorder components write lines such as "a.Awake" into a shared Journal, and a test compares
 * that list, order included, with the one it expects. The table-driven part runs an arrange step,
 * clears the journal, runs an act step and compares what act alone produced. The later tests build
 * their own small worlds and use either a journal or plain counters and flags on local Behaviour
 * types.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/testing/test_world.h"
#include "tests/engine/core/recorder.h"

namespace {

using engine::GameObject;
using engine::testing::TestWorld;
using enginetest::Journal;
using enginetest::Recorder;

// Makes a child with a recorder while it updates: the new object must wait for the next frame.
class Spawner : public engine::Behaviour {
 public:
  explicit Spawner(Journal* journal) : journal_(journal) {}

 protected:
  void Update() override {
    // The case steps two frames, so without this guard a second "s" recorder would add another
    // Awake and OnEnable after "frame 2".
    if (spawned_) return;
    spawned_ = true;
    GameObject::Create("spawned").AddComponent<Recorder>(journal_, "s");
  }

 private:
  Journal* journal_;
  bool spawned_ = false;
};

// Its Update replaces the one in Recorder, so the journal shows "Update finished" where "Update"
// would stand. OnDisable is noted from inside SetEnabled and therefore comes before that line.
class DisablesItselfInUpdate : public Recorder {
 public:
  using Recorder::Recorder;

 protected:
  void Update() override {
    SetEnabled(false);
    Note("Update finished");
  }
};

class Early : public Recorder {
 public:
  // A lower value runs earlier: with -10 this component goes ahead of a plain Recorder even though
  // its object is created second.
  static constexpr int kExecutionOrder = -10;
  using Recorder::Recorder;
};

// One row of the table. The whole journal is compared, so a callback that should not have run
// fails the case just as a missing or misplaced one does.
struct LifecycleCase {
  const char* name;
  // Builds the starting state; its callbacks are not checked.
  std::function<void(TestWorld&, Journal&)> arrange;
  std::function<void(TestWorld&, Journal&)> act;
  // Exact lines in order; an empty list means that act must trigger no callback.
  Journal expected;
};

// Looks at the roots and their direct children, inactive ones included, and answers the first
// match. Callers use the result without a null check, so a case must keep its named objects within
// these two levels and give them distinct names.
GameObject* Find(TestWorld& world, const std::string& name) {
  for (GameObject* root : engine::World::Current().roots()) {
    if (root->name() == name) return root;
    for (GameObject* child : root->children())
      if (child->name() == name) return child;
  }
  return nullptr;
}

const LifecycleCase kCases[] = {
    {"AddedToAnActiveObject",
     [](TestWorld& w, Journal&) { w.Create("o"); },
     [](TestWorld& w, Journal& j) { Find(w, "o")->AddComponent<Recorder>(&j, "a"); },
     {"a.Awake", "a.OnEnable"}},
    {"FirstFrameRunsStartBeforeUpdate",
     [](TestWorld& w, Journal& j) { w.Create("o").AddComponent<Recorder>(&j, "a"); },
     [](TestWorld& w, Journal&) { w.Step(); },
     {"a.Start", "a.Update", "a.LateUpdate"}},
    {"AddedToAnInactiveObjectWaitsForActivation",
     [](TestWorld& w, Journal&) { w.Create("o", nullptr, false); },
     [](TestWorld& w, Journal& j) {
       Find(w, "o")->AddComponent<Recorder>(&j, "a");
       // A marker between the two calls: had AddComponent woken the component on the inactive
       // object, "a.Awake" would stand before "activate".
       j.push_back("activate");
       Find(w, "o")->SetActive(true);
     },
     {"activate", "a.Awake", "a.OnEnable"}},
    {"CreatedInactiveUnderAnActiveParent",
     [](TestWorld& w, Journal& j) { w.Create("c", &w.Create("p"), false).AddComponent<Recorder>(&j, "c"); },
     [](TestWorld& w, Journal&) { Find(w, "c")->SetActive(true); },
     {"c.Awake", "c.OnEnable"}},
    {"DisabledComponentAwakesButIsNotEnabled",
     [](TestWorld& w, Journal& j) { w.Create("o", nullptr, false).AddComponent<Recorder>(&j, "a").SetEnabled(false); },
     [](TestWorld& w, Journal&) {
       Find(w, "o")->SetActive(true);
       // The frame shows that a component that is awake but disabled gets no Start or Update
       // either.
       w.Step();
     },
     {"a.Awake"}},
    {"EnablingLaterRunsOnEnableThenStartNextFrame",
     [](TestWorld& w, Journal& j) {
       auto& r = w.Create("o").AddComponent<Recorder>(&j, "a");
       // Disabled before its first frame, so the step below passes without Start, which is still
       // owed when act enables it.
       r.SetEnabled(false);
       w.Step();
     },
     [](TestWorld& w, Journal&) {
       // OnEnable comes from this call, while Start waits for the step after it.
       Find(w, "o")->GetComponent<Recorder>()->SetEnabled(true);
       w.Step();
     },
     {"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},
    {"DeactivationDisablesAndReactivationDoesNotAwakeAgain",
     [](TestWorld& w, Journal& j) {
       w.Create("o").AddComponent<Recorder>(&j, "a");
       w.Step();
     },
     [](TestWorld& w, Journal&) {
       Find(w, "o")->SetActive(false);
       // A frame spent inactive must add nothing between OnDisable and OnEnable. Start already ran
       // in arrange, and no step follows the reactivation, so no Update is expected.
       w.Step();
       Find(w, "o")->SetActive(true);
     },
     {"a.OnDisable", "a.OnEnable"}},
    {"DeactivatingAParentReachesItsChildren",
     [](TestWorld& w, Journal& j) {
       auto& p = w.Create("p");
       p.AddComponent<Recorder>(&j, "p");
       w.Create("c", &p).AddComponent<Recorder>(&j, "c");
     },
     [](TestWorld& w, Journal&) { Find(w, "p")->SetActive(false); },
     {"p.OnDisable", "c.OnDisable"}},
    {"ChildOfAnInactiveParentStaysAsleepWhenActivatedItself",
     [](TestWorld& w, Journal& j) {
       auto& p = w.Create("p", nullptr, false);
       w.Create("c", &p, false).AddComponent<Recorder>(&j, "c");
     },
     [](TestWorld& w, Journal&) {
       // This sets the child's own flag, but the inactive parent still holds it back, so even the
       // frame after it stays silent.
       Find(w, "c")->SetActive(true);
       w.Step();
     },
     {}},
    {"DestroyDisablesThenDestroysTheSubtree",
     [](TestWorld& w, Journal& j) {
       // Two levels show the order: both objects get OnDisable before either gets OnDestroy. Act
       // takes no step after Destroy, so the callbacks cannot be left for the next frame.
       auto& p = w.Create("p");
       p.AddComponent<Recorder>(&j, "p");
       w.Create("c", &p).AddComponent<Recorder>(&j, "c");
     },
     [](TestWorld& w, Journal&) { engine::Destroy(Find(w, "p")); },
     {"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}},
    {"DestroyingAnInactiveAwokenObjectOnlyDestroys",
     [](TestWorld& w, Journal& j) {
       w.Create("o").AddComponent<Recorder>(&j, "a");
       // OnDisable is noted here and cleared with the rest of arrange, which leaves OnDestroy as
       // the one callback for act.
       Find(w, "o")->SetActive(false);
     },
     [](TestWorld& w, Journal&) { engine::Destroy(Find(w, "o")); },
     {"a.OnDestroy"}},
    {"DestroyingANeverActivatedObjectCallsNothing",
     [](TestWorld& w, Journal& j) { w.Create("o", nullptr, false).AddComponent<Recorder>(&j, "a"); },
     [](TestWorld& w, Journal&) {
       engine::Destroy(Find(w, "o"));
       // Gives a delayed callback the chance to show up; a component that never awoke must not get
       // OnDestroy.
       w.Step();
     },
     {}},
    {"DestroyingOneComponentLeavesTheOthers",
     [](TestWorld& w, Journal& j) {
       auto& o = w.Create("o");
       o.AddComponent<Recorder>(&j, "a");
       o.AddComponent<Recorder>(&j, "b");
     },
     [](TestWorld& w, Journal&) {
       // GetComponent answers the first match, here "a", so "b" is the one left to run its first
       // frame.
       engine::Destroy(Find(w, "o")->GetComponent<Recorder>());
       w.Step();
     },
     {"a.OnDisable", "a.OnDestroy", "b.Start", "b.Update", "b.LateUpdate"}},
    {"ObjectCreatedDuringUpdateStartsNextFrame",
     [](TestWorld& w, Journal& j) { w.Create("spawner").AddComponent<Spawner>(&j); },
     [](TestWorld& w, Journal& j) {
       w.Step();
       // Splits the journal by frame: Awake and OnEnable happen inside the spawner's Update, but
       // Start, Update and LateUpdate must wait for the second step.
       j.push_back("frame 2");
       w.Step();
     },
     {"s.Awake", "s.OnEnable", "frame 2", "s.Start", "s.Update", "s.LateUpdate"}},
    {"ComponentDisabledInItsOwnUpdateFinishesTheCall",
     [](TestWorld& w, Journal& j) { w.Create("o").AddComponent<DisablesItselfInUpdate>(&j, "a"); },
     [](TestWorld& w, Journal&) {
       w.Step();
       // A second frame confirms that the component has left the passes; its LateUpdate is already
       // missing from the first.
       w.Step();
     },
     {"a.Start", "a.OnDisable", "a.Update finished"}},
    {"ExecutionOrderComesBeforeCreationOrder",
     [](TestWorld& w, Journal& j) {
       // Created first yet expected second in each phase. A phase finishes for both components
       // before the next begins, so "normal.Start" precedes "early.Update".
       w.Create("late").AddComponent<Recorder>(&j, "normal");
       w.Create("early").AddComponent<Early>(&j, "early");
     },
     [](TestWorld& w, Journal&) { w.Step(); },
     {"early.Start", "normal.Start", "early.Update", "normal.Update", "early.LateUpdate", "normal.LateUpdate"}},
    {"FocusAndPauseReachEveryActiveEnabledComponent",
     [](TestWorld& w, Journal& j) {
       w.Create("a").AddComponent<Recorder>(&j, "a");
       w.Create("b").AddComponent<Recorder>(&j, "b");
       w.Create("off", nullptr, false).AddComponent<Recorder>(&j, "off");
     },
     [](TestWorld&, Journal&) {
       engine::World::Current().SendApplicationFocus(false);
       engine::World::Current().SendApplicationPause(true);
     },
     {"a.Focus(false)", "b.Focus(false)", "a.Pause(true)", "b.Pause(true)"}},
};

// gtest finds this through the type's namespace and prints the case name on failure; without it
// the struct would be shown as raw bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallbacksRunInTheDocumentedOrder) {
  Journal journal;  // outlives the world, whose shutdown still reports
  TestWorld world;
  GetParam().arrange(world, journal);
  // Drops the callbacks of arrange, such as the Awake and OnEnable of AddComponent, so that
  // expected lists those of act alone.
  journal.clear();
  GetParam().act(world, journal);
  EXPECT_EQ(journal, GetParam().expected);
}

// The row's name becomes the end of the test's name, so names must be non-empty, unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Lifecycle, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class SeesSibling : public engine::Behaviour {
 public:
  bool sawSibling = false;

 protected:
  // Looks for the sibling during its own Awake, the earliest moment at which a half-built object
  // would show.
  void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
};

TEST(Templates, AnInstantiatedTreeIsCompleteBeforeTheFirstAwake) {
  Journal journal;  // outlives the world, whose shutdown still reports
  TestWorld world;
  engine::Templates::Current().Register("enemy", [&](GameObject& root) {
    // Added before the Recorder on purpose: sawSibling can be true only if Awake is held back
    // until the factory has added the rest.
    root.AddComponent<SeesSibling>();
    root.AddComponent<Recorder>(&journal, "root");
    GameObject::Create("child", &root).AddComponent<Recorder>(&journal, "child");
  });
  auto& parent = world.Create("parent");
  GameObject* made = engine::Instantiate("enemy", &parent);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), "enemy");
  EXPECT_EQ(made->parent(), &parent);
  EXPECT_TRUE(made->GetComponent<SeesSibling>()->sawSibling);
  // Waking goes object by object, parent first, with Awake and OnEnable paired, unlike Destroy,
  // which finishes one callback for the whole subtree before the next.
  EXPECT_EQ(journal, (Journal{"root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST(Templates, AnUnknownKeyIsLoggedAndGivesNothing) {
  TestWorld world;
  EXPECT_EQ(engine::Instantiate("missing"), nullptr);
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Unknown template: missing"));
}

TEST(Templates, AFactoryMayBuildTheRootInactive) {
  Journal journal;  // outlives the world, whose shutdown still reports
  TestWorld world;
  engine::Templates::Current().Register("popup", [&](GameObject& root) {
    root.AddComponent<Recorder>(&journal, "p");
    // Runs before anything in the tree has woken, so the recorder notes nothing, not even an Awake
    // followed by OnDisable.
    root.SetActive(false);
  });
  GameObject* made = engine::Instantiate("popup");
  EXPECT_TRUE(journal.empty());
  made->SetActive(true);
  EXPECT_EQ(journal, (Journal{"p.Awake", "p.OnEnable"}));
}

TEST(Hierarchy, ReparentingFollowsTheNewParentsActiveState) {
  Journal journal;  // outlives the world, whose shutdown still reports
  TestWorld world;
  auto& off = world.Create("off", nullptr, false);
  auto& child = world.Create("child");
  child.AddComponent<Recorder>(&journal, "c");
  journal.clear();
  // SetParent answers whether the move was made. The child's own flag is untouched, but the
  // inactive parent turns it off in the hierarchy, which calls OnDisable.
  EXPECT_TRUE(child.SetParent(&off));
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(journal, (Journal{"c.OnDisable"}));
  EXPECT_FALSE(off.SetParent(&child)) << "a parent cannot move under its own child";
}

TEST(Hierarchy, ComponentsAreFoundInChildrenAndParents) {
  Journal journal;  // outlives the world, whose shutdown still reports
  TestWorld world;
  auto& root = world.Create("root");
  auto& hidden = world.Create("hidden", &root, false);
  auto& leaf = world.Create("leaf", &hidden);
  auto& r = leaf.AddComponent<Recorder>(&journal, "r");
  // The leaf is active itself but sits under "hidden", so the default search skips it; passing
  // true includes inactive objects.
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), &r);
  // The search upwards begins at the object itself, hence the leaf's own transform.
  EXPECT_EQ(leaf.GetComponentInParent<engine::Transform>(true), &leaf.transform());
  root.AddComponent<Recorder>(&journal, "top");
  EXPECT_EQ(leaf.GetComponentInParent<Recorder>()->gameObject().name(), "root")
      << "inactive objects are skipped, so the search reaches the active root";
}

TEST(Callbacks, AnExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
  struct Throws : engine::Behaviour {
    void Update() override { throw std::runtime_error("bad"); }
  };
  Journal journal;  // outlives the world, whose shutdown still reports
  TestWorld world;
  world.Create("thrower").AddComponent<Throws>();
  // Created after the thrower, so its Update and LateUpdate show that the exception did not end
  // the pass or the frame.
  world.Create("next").AddComponent<Recorder>(&journal, "n");
  journal.clear();
  world.Step();
  EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "Exception in Update of 'thrower': bad"));
  EXPECT_EQ(journal, (Journal{"n.Start", "n.Update", "n.LateUpdate"}));
}

// A type without an Update or LateUpdate of its own, and one derived from it that has both.
struct Quiet : engine::Behaviour {};
struct LoudAfterQuiet : Quiet {
  int updates = 0;
  int lateUpdates = 0;
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
};

TEST(Callbacks, ComponentsWithoutAnUpdateDoNotHideTheUpdatesOfOthersMadeOrWokenLater) {
  TestWorld world;
  world.Create("quiet").AddComponent<Quiet>();
  GameObject& asleep = world.Create("asleep", nullptr, false);
  auto& early = asleep.AddComponent<LoudAfterQuiet>();
  world.StepFrames(3);
  EXPECT_EQ(early.updates, 0);

  // Made after its base type was found to have no passes, and woken after that.
  auto& later = world.Create("later").AddComponent<LoudAfterQuiet>();
  // The component was added while its object slept, and three frames have passed since; it must
  // still join the passes and count the same two frames as the new one.
  asleep.SetActive(true);
  world.StepFrames(2);
  EXPECT_EQ(later.updates, 2);
  EXPECT_EQ(later.lateUpdates, 2);
  EXPECT_EQ(early.updates, 2);
  EXPECT_EQ(early.lateUpdates, 2);

  // Paused and resumed: still in the passes.
  later.SetEnabled(false);
  world.Step();
  later.SetEnabled(true);
  world.Step();
  // Two frames before the pause, none while disabled and one after it: 2 + 0 + 1 = 3.
  EXPECT_EQ(later.updates, 3);
}

// An Update and a LateUpdate that call the base versions first, as overrides often do.
struct CallsTheBase : engine::Behaviour {
  int updates = 0;
  int lateUpdates = 0;
  void Update() override {
    // Reaching the base version must not be taken as a sign that the type has no Update of its
    // own, or the count would stop growing.
    engine::Behaviour::Update();
    ++updates;
  }
  void LateUpdate() override {
    engine::Behaviour::LateUpdate();
    ++lateUpdates;
  }
};

TEST(Callbacks, AnUpdateThatCallsTheBaseKeepsBeingCalled) {
  TestWorld world;
  auto& first = world.Create("first").AddComponent<CallsTheBase>();
  world.StepFrames(3);
  auto& later = world.Create("later").AddComponent<CallsTheBase>();
  world.StepFrames(2);
  // Three frames alone and two together with the later component make 5; the later one sees just
  // the last 2.
  EXPECT_EQ(first.updates, 5);
  EXPECT_EQ(first.lateUpdates, 5);
  EXPECT_EQ(later.updates, 2);
  EXPECT_EQ(later.lateUpdates, 2);
}

// Overrides as game code writes them: protected, private, inherited from a base that has one.
class ProtectedUpdate : public engine::Behaviour {
 protected:
  // Code outside the class cannot name this override, yet the component must still be put in the
  // update pass.
  void Update() override {}
};
class PrivateLateUpdate : public engine::Behaviour {
  void LateUpdate() override {}
};
struct InheritsAnUpdate : ProtectedUpdate {};
// Being final, this type cannot be examined by deriving from it.
struct FinalWithBoth final : engine::Behaviour {
  void Update() override {}
  void LateUpdate() override {}
};

TEST(Callbacks, OnlyComponentsWhoseTypeHasAnUpdateJoinItsPass) {
  TestWorld world;
  GameObject& object = world.Create("object");
  // Each row pairs a component with the passes it must be in. All of them sit on one object, so a
  // difference in membership comes from the type and not from the object's state.
  struct Case {
    const char* type;
    engine::Component* component;
    bool inUpdate;
    bool inLateUpdate;
  } cases[] = {
      {"Transform", &object.transform(), false, false},
      {"Quiet", &object.AddComponent<Quiet>(), false, false},
      {"CallsTheBase", &object.AddComponent<CallsTheBase>(), true, true},
      {"ProtectedUpdate", &object.AddComponent<ProtectedUpdate>(), true, false},
      {"PrivateLateUpdate", &object.AddComponent<PrivateLateUpdate>(), false, true},
      {"InheritsAnUpdate", &object.AddComponent<InheritsAnUpdate>(), true, false},
      {"FinalWithBoth", &object.AddComponent<FinalWithBoth>(), true, true},
  };
  world.StepFrames(2);  // the passes have run: what a call does changes nothing
  // Compares by address, so a row is matched to its own component and not to another of a related
  // type.
  auto in = [](const std::vector<engine::Component*>& pass, engine::Component* c) {
    return std::find(pass.begin(), pass.end(), c) != pass.end();
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in(engine::World::Current().updatePass(), c.component), c.inUpdate) << c.type;
    EXPECT_EQ(in(engine::World::Current().lateUpdatePass(), c.component), c.inLateUpdate) << c.type;
  }
}

}  // namespace
