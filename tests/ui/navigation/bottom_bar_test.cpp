#include "ui/navigation/bottom_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/test_world.h"
#include "ui/navigation/back_action.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::testing::TestWorld;
using qylvane::BackAction;
using qylvane::BottomBar;

// The back key: each Release() is delivered with the next processing.
struct BackKeySource : engine::InputSource {
  int releases = 0;
  void Collect(std::vector<engine::InputEvent>& out) override {
    for (; releases > 0; --releases) out.push_back(engine::InputEvent::Escape());
  }
  engine::ScreenSize Size() const override { return {1080, 1920}; }
};

struct FakePopups : qylvane::PopupStack {
  std::vector<std::string>* log;
  int open = 0;
  explicit FakePopups(std::vector<std::string>* l) : log(l) {}
  bool HasActiveWindow() const override { return open > 0; }
  void CancelCurrentWindow() override {
    --open;
    log->push_back("popup cancelled with 0");
  }
};

struct RecordingBarView : qylvane::BottomBarView {
  std::vector<std::string>* log;
  std::optional<int32_t> order;
  RecordingBarView(std::vector<std::string>* l, std::optional<int32_t> o) : log(l), order(o) {}
  void PlayIncreaseAlpha() override { log->push_back("alpha up"); }
  void PlayDecreaseAlpha() override { log->push_back("alpha down"); }
  void ShowBackButton() override { log->push_back("show back button"); }
  void HideBackButton() override { log->push_back("hide back button"); }
  void SetMainColor(const engine::Color& c) override { log->push_back("colour " + std::to_string(c.r)); }
  std::optional<int32_t> CanvasSortOrder() const override { return order; }
  void SetCanvasSortOrder(int32_t o) override {
    order = o;
    log->push_back("order " + std::to_string(o));
  }
};

// An app root with the scene manager, a bar and the back key fed through the input system.
struct BarWorld {
  TestWorld world{0.125};
  std::shared_ptr<BackKeySource> keys = std::make_shared<BackKeySource>();
  std::vector<std::string> log;
  FakePopups popups{&log};
  qylvane::SceneManager* scenes = nullptr;
  BottomBar* bar = nullptr;

  BarWorld() {
    auto& input = engine::Runtime::Current().Get<engine::Input>();
    input.SetSource(keys);
    GameObject& root = world.Create("app root");
    scenes = &root.AddComponent<qylvane::SceneManager>();
    scenes->DontDestroyOnLoadScene(root);
    root.AddComponent<qylvane::GameManager>().sceneManager = scenes;
    BottomBar::SetPopupStack(&popups);
    bar = &AddBar();
    world.Step();
  }
  BottomBar& AddBar(std::optional<int32_t> canvasOrder = 3) {
    auto& b = world.Create("bottom bar").AddComponent<BottomBar>();
    b.view = std::make_shared<RecordingBarView>(&log, canvasOrder);
    return b;
  }
  BackAction& AddPage(const std::string& name) {
    // Scene data is in place before the page wakes.
    GameObject& object = world.Create(name, nullptr, false);
    auto& page = object.AddComponent<BackAction>();
    page.back = [this, name] { log.push_back(name + " back"); };
    object.SetActive(true);
    return page;
  }
  void PressBack() {
    keys->releases = 1;
    world.Step();
  }
};

TEST(BottomBar, TheNewestEnabledBackActionHandlesTheBackKey) {
  BarWorld w;
  auto& a = w.AddPage("A");
  auto& b = w.AddPage("B");
  auto& c = w.AddPage("C");
  EXPECT_EQ(a.onBackIndex(), 1);
  EXPECT_EQ(c.onBackIndex(), 3);
  w.PressBack();
  c.SetEnabled(false);
  w.PressBack();
  a.SetEnabled(false);
  w.PressBack();
  b.SetEnabled(false);
  w.PressBack();
  EXPECT_EQ(w.log, (std::vector<std::string>{"C back", "B back", "B back"}));
}

TEST(BottomBar, TheBackKeyCancelsTheTopmostPopupBeforeAnyPageAction) {
  BarWorld w;
  w.AddPage("page");
  w.popups.open = 2;
  w.PressBack();
  w.PressBack();
  w.PressBack();
  EXPECT_EQ(w.log, (std::vector<std::string>{"popup cancelled with 0", "popup cancelled with 0", "page back"}));
}

TEST(BottomBar, AHeldBackLockSwitchesTheKeyAndInvokeBackOff) {
  BarWorld w;
  auto& page = w.AddPage("page");
  w.popups.open = 1;
  BottomBar::BackLock().Lock();
  w.PressBack();
  BottomBar::InvokeBack();
  EXPECT_TRUE(w.log.empty());
  page.InvokeManually();
  EXPECT_EQ(w.log, (std::vector<std::string>{"page back"}));

  BottomBar::BackLock().Unlock();
  w.PressBack();
  EXPECT_EQ(w.log.back(), "popup cancelled with 0");
}

TEST(BottomBar, SetAllowBackCountsLikeTheLockItHolds) {
  BarWorld w;
  w.AddPage("page");
  w.bar->SetAllowBack(false);
  w.bar->SetAllowBack(false);
  w.bar->SetAllowBack(true);
  w.PressBack();
  EXPECT_TRUE(w.log.empty());
  w.bar->SetAllowBack(true);
  w.PressBack();
  EXPECT_EQ(w.log, (std::vector<std::string>{"page back"}));
}

TEST(BottomBar, TheKeyActsOnceOnItsRelease) {
  BarWorld w;
  w.AddPage("page");
  // While the key is held down the source delivers nothing.
  w.world.StepFrames(5);
  EXPECT_TRUE(w.log.empty());
  w.PressBack();
  w.world.StepFrames(5);
  EXPECT_EQ(w.log, (std::vector<std::string>{"page back"}));
}

TEST(BottomBar, IndicesAreNeverReusedAndTenToggledActionsLeaveNoRegistration) {
  BarWorld w;
  auto& page = w.AddPage("page");
  for (int i = 0; i < 9; ++i) {
    page.SetEnabled(false);
    page.SetEnabled(true);
  }
  page.SetEnabled(false);
  EXPECT_EQ(w.bar->registrationCount(), 0u);
  EXPECT_EQ(BottomBar::Back([] {}), 11);
}

TEST(BottomBar, AnIndexFromBeforeARestartDoesNotRemoveAnActionOfTheNewBar) {
  BarWorld w;
  auto& oldPage = w.AddPage("old page");
  ASSERT_EQ(oldPage.onBackIndex(), 1);

  // The restart: the kept bar goes and the next main menu brings a new one.
  engine::Destroy(&w.bar->gameObject());
  w.bar = &w.AddBar();
  w.world.Step();
  auto& newPage = w.AddPage("new page");
  oldPage.SetEnabled(false);
  EXPECT_NE(newPage.onBackIndex(), 1);
  EXPECT_EQ(w.bar->registrationCount(), 1u);
  w.PressBack();
  EXPECT_EQ(w.log, (std::vector<std::string>{"new page back"}));
}

TEST(BottomBar, WithoutABarRegistrationsAndInvokeBackDoNothing) {
  TestWorld world;
  std::vector<std::string> log;
  auto& page = world.Create("page").AddComponent<BackAction>();
  page.back = [&] { log.push_back("back"); };
  EXPECT_EQ(page.onBackIndex(), 0);
  BottomBar::InvokeBack();
  BottomBar::SetBackButtonShow(true);
  BottomBar::SetOrder(6);
  BottomBar::IncreaseAlpha();
  page.SetEnabled(false);
  EXPECT_TRUE(log.empty());
}

TEST(BottomBar, TheBarIsKeptAndForwardsItsLooksToItsView) {
  BarWorld w;
  engine::SceneLoader::Current().Register("Other", [] {});
  engine::SceneLoader::Current().LoadScene("Other");
  ASSERT_NE(BottomBar::instance(), nullptr);

  BottomBar::SetOrder(6);
  BottomBar::ResetOrder();
  BottomBar::SetBackButtonShow(false);
  BottomBar::SetBackButtonShow(true);
  BottomBar::DecreaseAlpha();
  BottomBar::IncreaseAlpha();
  w.bar->SetColor(engine::Color{1, 0, 0, 1});
  EXPECT_EQ(w.log, (std::vector<std::string>{"order 6", "order 3", "hide back button", "show back button", "alpha down",
                                             "alpha up", "colour 1.000000"}));
}

TEST(BottomBar, OrderChangesNeedACanvas) {
  BarWorld w;
  engine::Destroy(&w.bar->gameObject());
  w.bar = &w.AddBar(std::nullopt);
  w.world.Step();
  BottomBar::SetOrder(6);
  BottomBar::ResetOrder();
  EXPECT_TRUE(w.log.empty());
}

}  // namespace
