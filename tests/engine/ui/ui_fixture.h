// A small UI world for tests: canvases over a 1080x1920 screen and rectangles placed by their
// bottom-left corner in canvas units, plus an input source the test feeds touches to.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/frame_loop.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::uitest {

class FedInputSource : public InputSource {
 public:
  void Collect(std::vector<InputEvent>& out) override {
    out.insert(out.end(), events.begin(), events.end());
    events.clear();
  }
  ScreenSize Size() const override { return size; }

  std::vector<InputEvent> events;
  ScreenSize size{1080, 1920};
};

struct UiWorld {
  testing::TestWorld world;
  std::shared_ptr<FedInputSource> source = std::make_shared<FedInputSource>();

  UiWorld() {
    Input& input = Runtime::Current().Get<Input>();
    input.SetSource(source);
  }

  Canvas& MakeCanvas(const char* name, int sortOrder = 0) {
    GameObject& o = world.Create(name);
    RectTransform::Of(o);
    Canvas& c = o.AddComponent<Canvas>();
    c.SetSortOrder(sortOrder);
    return c;
  }
  // A rectangle under `parent` with its bottom-left corner at (x, y) of the parent's rectangle.
  RectTransform& Place(GameObject& parent, const char* name, Rect at) {
    GameObject& o = world.Create(name, &parent);
    RectTransform& r = RectTransform::Of(o);
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0, 0});
    r.SetAnchoredPosition({at.x, at.y});
    r.SetSizeDelta({at.width, at.height});
    return r;
  }
  Image& PlaceImage(GameObject& parent, const char* name, Rect at, Color color = Color::White()) {
    Image& image = Place(parent, name, at).gameObject().AddComponent<Image>();
    image.SetColor(color);
    return image;
  }

  void Touch(int finger, TouchPhase phase, float x, float y) {
    source->events.push_back(InputEvent::Finger(finger, phase, x, y, 0.0));
  }
  // A frame with these touches.
  void Step() { world.Step(); }
};

}  // namespace engine::uitest
