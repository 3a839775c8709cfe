// The small scene behaviours, each placed on an object of a test scene and driven the way scene data
// drives it: through the method registry, the engine's moments and the game's frame clock.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/game_clock.h"
#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "engine/assets/asset_system.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/scene/method_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "ui/behaviours/back_invoker.h"
#include "ui/behaviours/be_child_of.h"
#include "ui/behaviours/behaviour_methods.h"
#include "ui/behaviours/canvas_camera_setter.h"
#include "ui/behaviours/destroy_component.h"
#include "ui/behaviours/destroy_this.h"
#include "ui/behaviours/element_visible_control.h"
#include "ui/behaviours/element_visible_setter.h"
#include "ui/behaviours/feature_conditional_object.h"
#include "ui/behaviours/frame_delay.h"
#include "ui/behaviours/game_ui_service.h"
#include "ui/behaviours/instantiate_object.h"
#include "ui/behaviours/load_from_reference.h"
#include "ui/behaviours/money_display.h"
#include "ui/behaviours/open_link_service.h"
#include "ui/behaviours/scene_manager_helper.h"
#include "ui/conditions/ui_game_services.h"
#include "ui/events/event_trigger.h"
#include "ui/navigation/back_action.h"
#include "ui/navigation/bottom_bar.h"

namespace {

using engine::GameObject;
using engine::MethodArgument;
using engine::Ref;
using engine::Vector3;
using engine::testing::FakeAssetScript;
using engine::testing::TestWorld;
using qylvane::UIGameServices;
using namespace qylvane::behaviours;

// Logs the two back button calls and ignores the rest, which the interface makes it define.
struct LoggingBarView : qylvane::BottomBarView {
  std::vector<std::string>* log;
  explicit LoggingBarView(std::vector<std::string>* l) : log(l) {}
  void PlayIncreaseAlpha() override {}
  void PlayDecreaseAlpha() override {}
  void ShowBackButton() override { log->push_back("show back button"); }
  void HideBackButton() override { log->push_back("hide back button"); }
  void SetMainColor(const engine::Color&) override {}
  std::optional<int32_t> CanvasSortOrder() const override { return std::nullopt; }
  void SetCanvasSortOrder(int32_t) override {}
};

// A scene "Menu" with the app root (scene manager, main camera, bottom bar) kept across loads, and a
// scene "Next" to switch to. Balances and listeners stand in for the payment service.
struct SceneWorld {
  // Each frame lasts 0.125 s, which binary floating point holds exactly, so sums of frame times
  // have no rounding error.
  TestWorld world{0.125};
  engine::SceneLoader& scenes = engine::SceneLoader::Current();
  UIGameServices& services = UIGameServices::Current();
  std::vector<std::string> log;
  qylvane::SceneManager* sceneManager = nullptr;
  engine::Camera* camera = nullptr;
  int32_t coins = 0;
  int32_t dots = 0;
  // Keyed by owner, so a component can remove its listener without keeping a handle; a second
  // registration by the same owner replaces the first.
  std::map<const void*, std::function<void()>> balanceListeners;

  SceneWorld() {
    // Stored calls find their methods in the registry, so registration has to come before the
    // first Call.
    qylvane::behaviours::BehaviourMethods::EnsureRegistered();
    scenes.Register("Menu", [] { GameObject::Create("Menu root"); });
    scenes.Register("Next", [] { GameObject::Create("Next root"); });
    // Loaded before the app root is created, so that `Menu` is the active scene and the root can
    // then be marked to outlive it.
    scenes.LoadScene("Menu");
    GameObject& root = world.Create("app root");
    sceneManager = &root.AddComponent<qylvane::SceneManager>();
    sceneManager->DontDestroyOnLoadScene(root);
    camera = &world.Create("main camera", &root).AddComponent<engine::Camera>();
    auto& manager = root.AddComponent<qylvane::GameManager>();
    manager.sceneManager = sceneManager;
    manager.mainCamera = camera;
    auto& bar = world.Create("bottom bar", &root).AddComponent<qylvane::BottomBar>();
    bar.view = std::make_shared<LoggingBarView>(&log);
    // These functions capture `this`: a SceneWorld must not be copied or moved once built.
    services.coin = [this] { return coins; };
    services.dots = [this] { return dots; };
    services.addOnBalanceUpdatedListener = [this](const void* owner, std::function<void()> f) {
      balanceListeners[owner] = std::move(f);
    };
    services.removeOnBalanceUpdatedListener = [this](const void* owner) { balanceListeners.erase(owner); };
    world.Step();
  }

  // An object whose behaviour gets its scene data before it wakes, as a template's would.
  template <class T>
  T& Place(const std::string& name, const std::function<void(T&)>& data = {}, GameObject* parent = nullptr) {
    // Created inactive: the behaviour wakes at SetActive, after `data` has filled its fields, so
    // code that runs on waking sees them.
    GameObject& object = world.Create(name, parent, false);
    T& behaviour = object.AddComponent<T>();
    if (data) data(behaviour);
    object.SetActive(true);
    return behaviour;
  }

  // A stored call of scene data, run through the registry.
  void Call(engine::Component& target, const std::string& method, MethodArgument argument = {}) {
    auto called = engine::MethodRegistry::Current().Invoke({&target, method, std::move(argument)});
    // In a helper a failed ASSERT ends this function alone; the test goes on with its failure
    // recorded.
    ASSERT_TRUE(called) << method << ": " << called.error();
  }

  void SetDots(int32_t value) {
    dots = value;
    // Walks a copy of the map, because a listener may add or remove entries while it runs, which
    // could invalidate the iterator.
    for (auto& [owner, listener] : std::map(balanceListeners)) listener();
  }
};

TEST(SceneBehaviours, BackInvokerRunsTheNewestBackActionUnlessTheBackLockIsHeld) {
  SceneWorld w;
  w.Place<qylvane::BackAction>("page", [&](qylvane::BackAction& a) { a.back = [&] { w.log.push_back("page back"); }; });
  auto& invoker = w.Place<BackInvoker>("back button");
  w.Call(invoker, "InvokeBack");
  qylvane::BottomBar::BackLock().Lock();
  w.Call(invoker, "InvokeBack");
  // The lock is reached through a static call and not through `w`, so it has to be released for
  // whatever runs next. The one log entry comes from the press before it was taken.
  qylvane::BottomBar::BackLock().Unlock();
  EXPECT_EQ(w.log, (std::vector<std::string>{"page back"}));
}

TEST(SceneBehaviours, GameUIServiceShowsAndHidesTheBackButton) {
  SceneWorld w;
  auto& service = w.Place<GameUIService>("ui service");
  w.Call(service, "SetBackButtonShow", int32_t{0});
  w.Call(service, "SetBackButtonShow", int32_t{1});
  EXPECT_EQ(w.log, (std::vector<std::string>{"hide back button", "show back button"}));
}

TEST(SceneBehaviours, BeChildOfMovesItsObjectUnderTheParentKeepingWhatItIsTold) {
  struct Case {
    const char* name;
    bool keepWorldPosition;
    bool autoRun;
    // Local position after the move. Keeping the world position turns (5, 5) into (5 - 4, 5 - 3) =
    // (1, 2) under the parent at (4, 3); without it the local (5, 5) stays and the object moves in
    // the world.
    Vector3 expectedLocal;
    bool movedAtStart;
  };
  const std::vector<Case> cases = {
      {"keeps the world position", true, true, {1, 2, 0}, true},
      {"keeps the local placement", false, true, {5, 5, 0}, true},
      {"waits for Run without autoRun", true, false, {1, 2, 0}, false},
  };
  for (const Case& c : cases) {
    SceneWorld w;
    GameObject& parent = w.world.Create("parent");
    parent.transform().SetPosition({4, 3, 0});
    auto& mover = w.Place<BeChildOf>("mover", [&](BeChildOf& b) {
      b.parent = &parent.transform();
      b.keepWorldPosition = c.keepWorldPosition;
      b.autoRun = c.autoRun;
      b.transform().SetPosition({5, 5, 0});
    });
    // With autoRun the move is done by the end of this frame; without it the object stays where it
    // is until Run is called.
    w.world.Step();
    EXPECT_EQ(mover.gameObject().parent() == &parent, c.movedAtStart) << c.name;
    if (!c.movedAtStart) w.Call(mover, "Run");
    EXPECT_EQ(mover.gameObject().parent(), &parent) << c.name;
    const Vector3 local = mover.transform().localPosition();
    EXPECT_FLOAT_EQ(local.x, c.expectedLocal.x) << c.name;
    EXPECT_FLOAT_EQ(local.y, c.expectedLocal.y) << c.name;
  }
}

TEST(SceneBehaviours, CanvasCameraSetterBindsTheCanvasToTheMainCameraWhenCreated) {
  SceneWorld w;
  // Inactive until the canvas field is set, as the setter acts when it wakes: activation alone
  // binds the camera, with no frame in between.
  GameObject& ui = w.world.Create("canvas", nullptr, false);
  auto& canvas = ui.AddComponent<engine::Canvas>();
  ui.AddComponent<CanvasCameraSetter>().canvas = &canvas;
  EXPECT_FALSE(canvas.worldCamera);
  ui.SetActive(true);
  EXPECT_EQ(canvas.worldCamera.Get(), w.camera);
}

TEST(SceneBehaviours, TimedDestroyersCountTheGameClockFromTheirFirstFrame) {
  // Frames of 0.125 s: the limit is compared before the frame's time is added.
  struct Case {
    float limit;
    int framesAlive;  // frames the target survives
  };
  // With a limit of 0.25 the elapsed times compared are 0, 0.125 and 0.25, so the target lives
  // through two frames and goes on the third. A limit of 0.3 is first passed at 0.375, on the
  // fourth; a limit of 0 is met on the first.
  for (const Case c : {Case{0, 0}, Case{0.25f, 2}, Case{0.3f, 3}}) {
    SceneWorld w;
    auto& self = w.Place<DestroyThis>("self", [&](DestroyThis& d) { d.destroyAfterSec = c.limit; });
    GameObject& holder = w.world.Create("holder");
    auto& target = holder.AddComponent<engine::Camera>();
    auto& other = w.Place<DestroyComponent>("other", [&](DestroyComponent& d) {
      d.destroyAfterSec = c.limit;
      d.component = &target;
    });
    // Refs turn empty when their object is destroyed; the plain references above must not be used
    // after that.
    Ref<GameObject> selfObject = self.gameObject();
    Ref<DestroyComponent> destroyer = other;
    Ref<engine::Camera> victim = target;
    for (int frame = 0; frame < c.framesAlive; ++frame) w.world.Step();
    EXPECT_TRUE(selfObject && victim && destroyer) << c.limit;
    w.world.Step();
    EXPECT_FALSE(selfObject) << c.limit;
    EXPECT_FALSE(victim) << c.limit;
    EXPECT_FALSE(destroyer) << c.limit;
    EXPECT_TRUE(holder.GetComponent<engine::Transform>()) << "only the component goes";
  }
}

TEST(SceneBehaviours, TimedDestroyersWaitWhileTheGameClockStands) {
  SceneWorld w;
  // Overrides the game clock alone: frames still run, but each adds 0 to the elapsed time.
  qylvane::GameClock::Current().SetDeltaTime(0.0f);
  Ref<GameObject> self = w.Place<DestroyThis>("self", [](DestroyThis& d) { d.destroyAfterSec = 0.1f; }).gameObject();
  w.world.StepFrames(10);
  EXPECT_TRUE(self);
  // No value ends the override. The next frame compares 0 with 0.1 and adds 0.125; the one after
  // finds 0.125 and destroys.
  qylvane::GameClock::Current().SetDeltaTime(std::nullopt);
  w.world.StepFrames(2);
  EXPECT_FALSE(self);
}

TEST(SceneBehaviours, DestroyComponentWhoseComponentIsGoneOnlyDestroysItself) {
  SceneWorld w;
  GameObject& holder = w.world.Create("holder");
  auto& target = holder.AddComponent<engine::Camera>();
  auto& destroyer = w.Place<DestroyComponent>("destroyer", [&](DestroyComponent& d) {
    // 10 s would take 80 frames, so being gone after a single one shows that the limit was not
    // what ended it.
    d.destroyAfterSec = 10;
    d.component = &target;
  });
  Ref<DestroyComponent> ref = destroyer;
  Ref<GameObject> object = destroyer.gameObject();
  engine::Destroy(&target);
  w.world.Step();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(object) << "its object stays";
}

TEST(SceneBehaviours, ElementVisibilityReachesOnlyEnabledControlsByTheirId) {
  SceneWorld w;
  auto place = [&](const std::string& name, const std::string& id) -> ElementVisibleControl& {
    return w.Place<ElementVisibleControl>(name, [&, name, id](ElementVisibleControl& c) {
      c.elementId = id;
      // `name` is copied into the listener, which runs long after the call that received it has
      // returned.
      c.showEvent.AddListener([&w, name] { w.log.push_back(name + " shown"); });
      c.hideEvent.AddListener([&w, name] { w.log.push_back(name + " hidden"); });
    });
  };
  auto& panel = place("panel", "shop");
  auto& setter = w.Place<ElementVisibleSetter>("button", [](ElementVisibleSetter& s) { s.target = "shop"; });
  w.Call(setter, "SetAsVisible");
  w.Call(setter, "SetAsInvisible");

  // A second control under the same id is refused and, when disabled, leaves the first registered.
  auto& copy = place("copy", "shop");
  EXPECT_TRUE(w.world.log().ContainsSubstring("already registered"));
  // Disabling the copy must not remove the entry for `shop`, which belongs to the panel.
  copy.SetEnabled(false);
  w.Call(setter, "SetAsVisible");

  panel.SetEnabled(false);
  w.Call(setter, "SetAsVisible");  // disabled: nothing
  EXPECT_FALSE(ElementVisibleControl::IsRegistered("shop"));
  // Enabling registers the panel again, so it is the destruction of its object that has to take
  // the entry out; otherwise the next call would reach a destroyed control.
  panel.SetEnabled(true);
  engine::Destroy(&panel.gameObject());
  w.Call(setter, "SetAsInvisible");
  ElementVisibleControl::SetVisible("nobody", true);
  // Three entries: shown and hidden from the first pair of calls, and shown from the call after
  // the copy was disabled. The later calls, and the id nobody uses, add nothing.
  EXPECT_EQ(w.log, (std::vector<std::string>{"panel shown", "panel hidden", "panel shown"}));
}

TEST(SceneBehaviours, FrameDelayRunsInsideTheCallAtZeroAndFramesLaterOtherwise) {
  for (int32_t frames : {-1, 0, 1, 3}) {
    SceneWorld w;
    int runs = 0;
    auto& delay = w.Place<FrameDelay>("delay", [&](FrameDelay& d) {
      d.delayFrames = frames;
      d.todo.AddListener([&] { ++runs; });
    });
    w.Call(delay, "Invoke");
    int framesTaken = 0;
    // Counts the frames until the event fires; the cap of 10 ends the loop if it never does.
    while (runs == 0 && framesTaken < 10) {
      w.world.Step();
      ++framesTaken;
    }
    EXPECT_EQ(runs, 1) << frames;
    // Negative delays count as 0: the event fires inside the call, before a frame is stepped.
    EXPECT_EQ(framesTaken, std::max(frames, 0)) << frames;
  }
}

TEST(SceneBehaviours, FrameDelayInvokesOnStartWhenToldAndStopsWithItsComponent) {
  SceneWorld w;
  int runs = 0;
  auto& onStart = w.Place<FrameDelay>("on start", [&](FrameDelay& d) {
    d.invokeOnStart = true;
    d.delayFrames = 0;
    d.todo.AddListener([&] { ++runs; });
  });
  EXPECT_EQ(runs, 0);
  w.world.Step();
  EXPECT_EQ(runs, 1);
  onStart.delayFrames = 2;
  onStart.Invoke();
  // Destroyed with two frames still to wait. Four more frames would be enough for the event to
  // fire if the wait outlived the component.
  engine::Destroy(&onStart.gameObject());
  w.world.StepFrames(4);
  EXPECT_EQ(runs, 1);
}

TEST(SceneBehaviours, LoadFromReferenceCopiesTheTemplateUnderItselfAndReleasesItWhenDestroyed) {
  SceneWorld w;
  auto provider = std::make_shared<engine::testing::FakeAssetProvider>();
  auto asset = std::make_shared<TemplateAsset>(TemplateAsset{"tpl.badge"});
  // The delay keeps the load from finishing at once, which is why the test steps frames until a
  // child appears.
  provider->Add("badge", asset, FakeAssetScript().Delayed(2));
  provider->AddFailure("missing");
  // The provider is set before the slots are placed, since the slots start loading without being
  // told to.
  w.world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
  engine::Templates::Current().Register("tpl.badge", [](GameObject& root) { GameObject::Create("star", &root); });

  auto& good = w.Place<LoadFromReference>("slot", [](LoadFromReference& l) { l.reference = "badge"; });
  auto& bad = w.Place<LoadFromReference>("empty slot", [](LoadFromReference& l) { l.reference = "missing"; });
  ASSERT_TRUE(w.world.StepUntil([&] { return !good.gameObject().children().empty(); }, 10));
  // Two frames more show that the template is copied once and not on each frame.
  w.world.StepFrames(2);
  ASSERT_EQ(good.gameObject().children().size(), 1u);
  EXPECT_EQ(good.gameObject().children()[0]->name(), "tpl.badge");
  EXPECT_TRUE(bad.gameObject().children().empty());
  EXPECT_FALSE(bad.assetRef());

  // Taken before the slot is destroyed: its load failed, so destruction has nothing left to
  // release and the count must not rise.
  const int badReleases = provider->ReleaseCount("missing");
  engine::Destroy(&good.gameObject());
  engine::Destroy(&bad.gameObject());
  w.world.Step();
  EXPECT_EQ(provider->LiveHandles("badge"), 0);
  EXPECT_EQ(provider->ReleaseCount("missing"), badReleases);
}

TEST(SceneBehaviours, MoneyDisplayFollowsTheBalanceOnlyWhileEnabled) {
  SceneWorld w;
  w.coins = 120;
  w.dots = 7;
  GameObject& label = w.world.Create("dots", nullptr, false);
  auto& text = label.AddComponent<engine::Text>();
  // `type` is set while the label is inactive, so the first text shown is already the dots
  // balance.
  label.AddComponent<MoneyDisplay>().type = MoneyType::Dot;
  auto& display = *label.GetComponent<MoneyDisplay>();
  label.SetActive(true);
  w.world.Step();
  EXPECT_EQ(text.text(), "7");
  w.SetDots(30);
  EXPECT_EQ(text.text(), "30");

  display.SetEnabled(false);
  // Disabled, the display ignores the change to 45; enabling it again reads the balance at once,
  // without a frame.
  w.SetDots(45);
  EXPECT_EQ(text.text(), "30");
  display.SetEnabled(true);
  EXPECT_EQ(text.text(), "45");

  display.type = MoneyType::Coin;
  w.Call(display, "ShowMoney");
  EXPECT_EQ(text.text(), "120");
  // A number outside the enum leaves the text untouched; the dash would otherwise be overwritten.
  display.type = static_cast<MoneyType>(5);
  text.SetText("-");
  display.ShowMoney();
  EXPECT_EQ(text.text(), "-");
  engine::Destroy(&label);
  w.world.Step();
  // Destroying the display must take its listener out, or the balance source would call into a
  // destroyed component.
  EXPECT_TRUE(w.balanceListeners.empty());
}

TEST(SceneBehaviours, OpenLinkServiceOpensOnlyHttpsAddresses) {
  SceneWorld w;
  std::vector<std::string> opened;
  w.services.openUrl = [&](std::string_view url) { opened.emplace_back(url); };
  auto& link = w.Place<OpenLinkService>("link");
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://example.org/news?id=3", true},
      {"HTTPS://example.org", true},
      {"http://example.org", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"https:///no-host", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& [url, opens] : cases) {
    opened.clear();
    link.link = url;
    w.Call(link, "OpenLink");
    EXPECT_EQ(opened.size(), opens ? 1u : 0u) << url;
  }
  EXPECT_TRUE(w.world.log().ContainsSubstring("refused to open \"http://example.org\""));
  // Without a handler the link is reported in the log instead of calling an empty function, which
  // would throw.
  w.services.openUrl = nullptr;
  link.link = "https://example.org";
  link.OpenLink();
  EXPECT_TRUE(w.world.log().ContainsSubstring("no browser"));
}

TEST(SceneBehaviours, FeatureConditionalObjectKeepsItsObjectOnlyWhenTheSdkRequiresTheFeature) {
  SceneWorld w;
  auto place = [&](const std::string& feature) -> GameObject& {
    return w.Place<FeatureConditionalObject>(feature, [&](FeatureConditionalObject& f) { f.feature = feature; })
        .gameObject();
  };
  EXPECT_FALSE(place("share").activeSelf());  // no SDK yet
  // Set after the first object was switched off for want of an SDK to ask; the lines below place
  // new objects, which ask this function.
  w.services.featureRequiredBySDK = [](const std::string& f) { return f == "share"; };
  EXPECT_TRUE(place("share").activeSelf());
  EXPECT_FALSE(place("gift").activeSelf());
}

TEST(SceneBehaviours, InstantiateObjectCopiesUnderItsParentOrAtTheRootAndMayKeepTheCopy) {
  SceneWorld w;
  engine::Templates::Current().Register("tpl.effect", [](GameObject&) {});
  GameObject& parent = w.world.Create("parent");
  auto& under = w.Place<InstantiateObject>("under", [&](InstantiateObject& i) {
    i.obj = "tpl.effect";
    i.parent = &parent;
  });
  auto& kept = w.Place<InstantiateObject>("kept", [](InstantiateObject& i) {
    i.obj = "tpl.effect";
    i.dontDestroyOnLoad = true;
  });
  w.Call(under, "Instantiate");
  ASSERT_EQ(parent.children().size(), 1u);
  Ref<GameObject> keptCopy = kept.Instantiate();
  ASSERT_TRUE(keptCopy);
  EXPECT_EQ(keptCopy->parent(), nullptr);
  // The flag is read at each Instantiate, so the same component gives one kept and one plain copy.
  kept.dontDestroyOnLoad = false;
  Ref<GameObject> plainCopy = kept.Instantiate();
  ASSERT_TRUE(plainCopy);
  EXPECT_EQ(plainCopy->parent(), nullptr);
  EXPECT_EQ(under.Instantiate()->parent(), &parent);

  // The switch destroys the plain copy with the old scene, while the one made under
  // dontDestroyOnLoad survives.
  w.scenes.LoadScene("Next");
  w.world.Step();
  EXPECT_TRUE(keptCopy);
  EXPECT_FALSE(plainCopy);
}

TEST(SceneBehaviours, SceneManagerHelperForwardsSwitchesWithTheSecondsReadInvariantly) {
  SceneWorld w;
  auto& helper = w.Place<SceneManagerHelper>("helper");
  auto& trigger = w.Place<qylvane::EventTrigger>("loaded", [&](qylvane::EventTrigger& t) {
    qylvane::EventTrigger::Trigger entry;
    entry.events.AddListener([&] { w.log.push_back("next scene loaded"); });
    t.triggers.push_back(std::move(entry));
  });
  // The trigger has to survive the switch, as its event is due once the next scene has loaded.
  w.sceneManager->DontDestroyOnLoadScene(trigger.gameObject());
  w.Call(helper, "SetLoadOverEvent", Ref<engine::Component>(&trigger));
  w.Call(helper, "StartNextScene", std::string("Next,1.5"));
  EXPECT_TRUE(w.sceneManager->IsSwitching());
  // 40 frames are 5 s, enough for a wait of 1.5 s. Read as 15, with the point taken for a group
  // separator, the wait would need 120 frames and this step would fail.
  ASSERT_TRUE(w.world.StepUntil([&] { return !w.sceneManager->IsSwitching(); }, 40));
  EXPECT_EQ(w.scenes.activeScene().name, "Next");
  EXPECT_GE(w.world.time().time(), 1.5);
  EXPECT_LT(w.world.time().time(), 2.0) << "1.5 s, not 15";
  EXPECT_EQ(w.log, (std::vector<std::string>{"next scene loaded"}));
}

TEST(SceneBehaviours, SceneManagerHelperWithoutAnAppRootLogsAndDoesNothing) {
  // A bare TestWorld, because SceneWorld would create the scene manager whose absence is tested.
  TestWorld world;
  GameObject& object = world.Create("helper");
  auto& helper = object.AddComponent<SceneManagerHelper>();
  helper.StartNextScene("Next,1");
  helper.ClearDontDestroyOnLoadObject();
  EXPECT_TRUE(world.log().ContainsSubstring("SceneManagerHelper.StartNextScene: there is no scene manager"));
}

}  // namespace
