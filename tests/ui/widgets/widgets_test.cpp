/*
 * Runs a multi-state button and a try-out marker inside small engine worlds and checks the
 * outcome. SwitchWorld wires a MultiSwitchButton to a Button and to one image per state; its tests
 * write the index directly or tap through touch input, then read back the index, the active images
 * and the click count. The marker test builds a new world for each case, so an app root made for
 * one case cannot affect the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/app/game_manager.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_system.h"
#include "tests/engine/ui/ui_fixture.h"
#include "ui/widgets/multi_switch_button.h"
#include "ui/widgets/test_object.h"

namespace qylvane {
namespace {

using engine::Rect;

// A three-state button on a canvas, tapped through the input system.
struct SwitchWorld {
  engine::uitest::UiWorld ui;
  MultiSwitchButton* sw = nullptr;
  int clicks = 0;

  explicit SwitchWorld(int states = 3) {
    engine::Canvas& canvas = ui.MakeCanvas("canvas");
    engine::Image& face = ui.PlaceImage(canvas.gameObject(), "switch", Rect{100, 100, 200, 200});
    auto& button = face.gameObject().AddComponent<engine::Button>();
    sw = &face.gameObject().AddComponent<MultiSwitchButton>();
    sw->button = &button;
    sw->maxIndex = states;
    for (int i = 0; i < states; ++i)
      sw->images.emplace_back(&ui.PlaceImage(face.gameObject(), "state", Rect{0, 0, 50, 50}));
    // The listener captures `this`, so a SwitchWorld has to stay at the address where it was
    // built.
    sw->onClick.AddListener([this] { ++clicks; });
    ui.Step();
  }
  void Tap() {
    ui.world.runtime().Get<engine::CanvasSystem>().UpdateLayout();
    // Press and release hit the same point, with a step after each so the press is processed
    // before the release arrives.
    ui.Touch(0, engine::TouchPhase::Began, 200, 200);
    ui.Step();
    ui.Touch(0, engine::TouchPhase::Ended, 200, 200);
    ui.Step();
  }
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (auto& image : sw->images) shown.push_back(image->gameObject().activeSelf());
    return shown;
  }
};

TEST(MultiSwitchButton, AClickFromTheLastStateWrapsToTheFirstAndRunsOnClickOnce) {
  SwitchWorld w;
  w.sw->SetNowIndex(2);
  EXPECT_EQ(w.Shown(), (std::vector<bool>{false, false, true}));
  w.Tap();
  EXPECT_EQ(w.sw->NowIndex(), 0);
  EXPECT_EQ(w.Shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(w.clicks, 1);
  w.Tap();
  EXPECT_EQ(w.sw->NowIndex(), 1);
  EXPECT_EQ(w.clicks, 2);
}

TEST(MultiSwitchButton, WritesOfTheIndexWrapKeepOrShowNothing) {
  struct Case {
    int written, index;
    std::vector<bool> shown;
  };
  // With three states, 3 and 7 both land on 0: an index past the end restarts rather than taking a
  // remainder (7 % 3 would be 1). -1 is kept and matches no image.
  const Case cases[] = {
      {1, 1, {false, true, false}},
      {3, 0, {true, false, false}},
      {7, 0, {true, false, false}},
      {-1, -1, {false, false, false}},
  };
  SwitchWorld w;
  for (const Case& c : cases) {
    w.sw->SetNowIndex(c.written);
    EXPECT_EQ(w.sw->NowIndex(), c.index) << c.written;
    EXPECT_EQ(w.Shown(), c.shown) << c.written;
  }
}

TEST(MultiSwitchButton, WithNoStatesEveryWriteSettlesOnZero) {
  SwitchWorld w(0);
  w.sw->SetNowIndex(4);
  EXPECT_EQ(w.sw->NowIndex(), 0);
  w.Tap();
  EXPECT_EQ(w.sw->NowIndex(), 0);
  EXPECT_EQ(w.clicks, 1);
}

TEST(TestObject, DisappearsInTheRunningGameAndStaysInASceneOpenedAlone) {
  struct Case {
    bool appRoot, destroyOnPlay, stays;
  };
  // The marker survives just when both flags are false.
  const Case cases[] = {{true, false, false}, {false, false, true}, {false, true, false}, {true, true, false}};
  for (const Case& c : cases) {
    engine::testing::TestWorld world;
    if (c.appRoot) world.Create("app root").AddComponent<GameManager>();
    // Created inactive so that destroyOnPlay is already set when SetActive(true) wakes the
    // component.
    engine::GameObject& marker = world.Create("try-out only", nullptr, false);
    marker.AddComponent<TestObject>().destroyOnPlay = c.destroyOnPlay;
    // The Ref reads null once the object is destroyed, where a plain reference would dangle.
    engine::Ref<engine::GameObject> held(&marker);
    marker.SetActive(true);
    EXPECT_EQ(held.Get() != nullptr, c.stays) << c.appRoot << c.destroyOnPlay;
  }
}

}  // namespace
}  // namespace qylvane
