// A touch source over the 1080 x 1920 reference screen whose finger events a test or benchmark puts in
// by hand, one frame at a time: for drags and flings, which the widget driver's taps do not make.
#pragma once

#include <vector>

#include "engine/input/input_event.h"
#include "engine/input/input_source.h"
#include "engine/testing/test_world.h"

namespace qylvane::testing {

class ScriptedFingers : public engine::InputSource {
 public:
  void Collect(std::vector<engine::InputEvent>& out) override {
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
  }
  engine::ScreenSize Size() const override { return {1080, 1920}; }
  void Put(int finger, engine::TouchPhase phase, engine::Vector2 at) {
    events.push_back(engine::InputEvent::Finger(finger, phase, at.x, at.y, 0.0));
  }
  // A finger put down at `from`, moved to `to` in `frames` equal steps and lifted, a world frame each,
  // then one frame more after the release; no steps make a tap.
  void Drag(engine::testing::TestWorld& world, engine::Vector2 from, engine::Vector2 to, int frames, int finger = 3) {
    Put(finger, engine::TouchPhase::Began, from);
    world.Step();
    for (int i = 1; i <= frames; ++i) {
      Put(finger, engine::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      world.Step();
    }
    Put(finger, engine::TouchPhase::Ended, to);
    world.Step();
    world.Step();
  }

  std::vector<engine::InputEvent> events;
};

}  // namespace qylvane::testing
