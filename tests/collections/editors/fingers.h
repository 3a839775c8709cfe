// Fingers and the mouse wheel for the editors' gesture scripts: an input source the test writes
// touches into, one processing a frame, and taps at a widget's centre through the same source.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "engine/testing/widget_driver.h"
#include "engine/ui/canvas_system.h"

namespace qylvane::testing {

class Fingers : public engine::InputSource {
 public:
  // Installed over the world's input in place of the widget driver's source.
  static std::shared_ptr<Fingers> Install(engine::testing::TestWorld& world) {
    auto fingers = std::make_shared<Fingers>(world);
    world.runtime().Get<engine::Input>().SetSource(fingers);
    return fingers;
  }
  explicit Fingers(engine::testing::TestWorld& world) : world_(world) {}

  void Collect(std::vector<engine::InputEvent>& out) override {
    out.insert(out.end(), events_.begin(), events_.end());
    events_.clear();
  }
  engine::ScreenSize Size() const override { return engine::CanvasSystem::kReferenceScreen; }

  // Each puts one event in and steps one frame.
  void Down(int id, float x, float y) { Put(engine::InputEvent::Finger(id, engine::TouchPhase::Began, x, y, 0)); }
  void Move(int id, float x, float y) { Put(engine::InputEvent::Finger(id, engine::TouchPhase::Moved, x, y, 0)); }
  void Up(int id, float x, float y) { Put(engine::InputEvent::Finger(id, engine::TouchPhase::Ended, x, y, 0)); }
  void Wheel(float x, float y, float steps) { Put(engine::InputEvent::Wheel(x, y, 0, steps, 0)); }
  // Two fingers in one frame.
  void Both(engine::TouchPhase phase, float ax, float ay, float bx, float by) {
    events_.push_back(engine::InputEvent::Finger(0, phase, ax, ay, 0));
    events_.push_back(engine::InputEvent::Finger(1, phase, bx, by, 0));
    world_.Step();
  }
  // Down and up at the widget's centre; false when it is missing or inactive.
  bool Tap(const std::string& path) {
    engine::GameObject* widget = engine::testing::WidgetDriver::Find(path);
    if (!widget || !widget->activeInHierarchy()) return false;
    world_.runtime().Get<engine::CanvasSystem>().UpdateLayout();
    const auto corners = engine::RectTransform::Of(*widget).WorldCorners();
    const float x = (corners[0].x + corners[2].x) / 2;
    const float y = (corners[0].y + corners[2].y) / 2;
    Down(9, x, y);
    Up(9, x, y);
    world_.Step();
    return true;
  }

 private:
  void Put(engine::InputEvent e) {
    events_.push_back(e);
    world_.Step();
  }
  engine::testing::TestWorld& world_;
  std::vector<engine::InputEvent> events_;
};

}  // namespace qylvane::testing
