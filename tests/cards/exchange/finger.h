// A finger on the reference screen for the exchange's tests: taps widgets by path at their centre and
// slides from the card's centre frame by frame, through the input system as a player's would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "tests/songselect/grid/scripted_fingers.h"

namespace qylvane::testing {

// The scripted fingers with a safe area of the test's choosing: the screen's bottom `safeInset` covered.
class FingerFeed : public ScriptedFingers {
 public:
  engine::ScreenRect SafeArea() const override {
    const engine::ScreenSize size = Size();
    return {0, safeInset, static_cast<float>(size.width), static_cast<float>(size.height) - safeInset};
  }
  float safeInset = 0;
};

struct Finger {
  // Takes over the world's input from the widget driver.
  Finger(engine::testing::TestWorld& world, engine::testing::WidgetDriver& driver) : world(world), driver(driver) {
    world.runtime().Get<engine::Input>().SetSource(feed);
  }

  void Tap(const std::string& path) {
    engine::GameObject* object = engine::testing::WidgetDriver::Find(path);
    ASSERT_TRUE(object) << path;
    const auto centre = driver.CentreOf(*object);
    ASSERT_TRUE(centre) << path;
    Press(engine::TouchPhase::Began, centre->x, centre->y, 9);
    Press(engine::TouchPhase::Ended, centre->x, centre->y, 9);
  }
  // Down at the card's centre (960 from the bottom), moved by `ys` frame by frame (1/60 s), lifted.
  void Slide(const std::vector<float>& ys) {
    Press(engine::TouchPhase::Began, 540, 960, 1, 1 / 60.0);
    for (float y : ys) Press(engine::TouchPhase::Moved, 540, 960 + y, 1, 1 / 60.0);
    Press(engine::TouchPhase::Ended, 540, 960 + (ys.empty() ? 0 : ys.back()), 1, 1 / 60.0);
    world.Step(1 / 60.0);
  }
  void Back() {
    feed->events.push_back(engine::InputEvent::Escape());
    world.Step();
  }
  void Press(engine::TouchPhase phase, float x, float y, int id, double seconds = 1 / 60.0) {
    feed->Put(id, phase, {x, y});
    world.Step(seconds);
  }

  engine::testing::TestWorld& world;
  engine::testing::WidgetDriver& driver;
  std::shared_ptr<FingerFeed> feed = std::make_shared<FingerFeed>();
};

}  // namespace qylvane::testing
