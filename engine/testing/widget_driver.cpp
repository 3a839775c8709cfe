/*
 * Turns widget paths and points into input events, queues them in a feed handed to the runtime's
 * Input, and steps the test world so that frames run with them. A path is resolved through the
 * current world's roots and their children, and the object found gives the point to touch. Driver
 * and Input share the one feed, so whatever is queued here waits there until the next collection.
 */
#include "engine/testing/widget_driver.h"

#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

class TouchFeed : public InputSource {
 public:
  void Collect(std::vector<InputEvent>& out) override {
    // Hands over the queue and empties it, so an event is delivered once and not again in every
    // later frame.
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
  }
  ScreenSize Size() const override { return CanvasSystem::kReferenceScreen; }

  std::vector<InputEvent> events;
};

namespace {

// An empty path gives the starting object itself; a missing child makes `at` null, which ends the
// loop and is the answer.
GameObject* Walk(GameObject* at, std::string_view path) {
  while (at && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    GameObject* next = nullptr;
    for (GameObject* child : at->children()) {
      if (child->name() == name) {
        next = child;
        break;
      }
    }
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at;
}

}  // namespace

WidgetDriver::WidgetDriver(TestWorld& world) : world_(world), feed_(std::make_shared<TouchFeed>()) {
  world_.runtime().Get<Input>().SetSource(feed_);
}

GameObject* WidgetDriver::Find(std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  for (GameObject* root : World::Current().roots()) {
    if (root->name() != rootName) continue;
    // Roots may share a name, so a root lacking the rest of the path doesn't end the search.
    if (GameObject* found = Walk(root, rest)) return found;
  }
  return nullptr;
}

GameObject* WidgetDriver::Find(GameObject& from, std::string_view path) { return Walk(&from, path); }

std::optional<Vector2> WidgetDriver::CentreOf(GameObject& object) const {
  world_.runtime().Get<CanvasSystem>().UpdateLayout();
  auto* rect = dynamic_cast<RectTransform*>(&object.transform());
  if (!rect) return std::nullopt;
  const auto corners = rect->WorldCorners();
  // Corners 0 and 2 are taken as diagonal opposites: x of 100 and 300 give 200.
  return Vector2{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

bool WidgetDriver::Tap(std::string_view path) {
  GameObject* widget = Find(path);
  return widget && Tap(*widget);
}

bool WidgetDriver::Tap(GameObject& from, std::string_view path) {
  GameObject* widget = Find(from, path);
  return widget && Tap(*widget);
}

bool WidgetDriver::Tap(GameObject& widget) {
  if (!widget.activeInHierarchy()) return false;
  std::optional<Vector2> centre = CentreOf(widget);
  if (!centre) return false;
  TapAt(*centre);
  return true;
}

void WidgetDriver::TapAt(Vector2 point) {
  feed_->events.push_back(InputEvent::Finger(0, TouchPhase::Began, point.x, point.y, 0.0));
  // This step keeps press and release in separate frames; queued together, both would arrive in
  // one collection.
  world_.Step();
  feed_->events.push_back(InputEvent::Finger(0, TouchPhase::Ended, point.x, point.y, 0.0));
  world_.Step();
}

void WidgetDriver::BackKey() {
  feed_->events.push_back(InputEvent::Escape());
  world_.Step();
}

void WidgetDriver::Type(TextEdit edit) {
  feed_->events.push_back(InputEvent::Text(std::move(edit)));
  world_.Step();
}

}  // namespace engine::testing
