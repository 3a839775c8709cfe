/*
 * Follows touches from the input source through raycasting to pointer handlers, and checks who
 * receives which event and in what order. A raycast picks the top-most graphic, and the event then
 * climbs from there to the nearest object that handles it. The press decides the target for the up
 * and the drag events that follow, even when the finger leaves it. Handlers write into a log
 * shared by the fixture, so most tests drive touches step by step and compare the whole log.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_handlers.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// Writes every pointer event it gets as "name:event".
class Recorder : public Behaviour,
                 public PointerDownHandler,
                 public PointerUpHandler,
                 public PointerClickHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler {
 public:
  // The log is borrowed, not owned. Each entry starts with the object's name, so several recorders
  // can share one log and still be told apart.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(PointerEvent&) override { Write("down"); }
  void OnPointerUp(PointerEvent&) override { Write("up"); }
  void OnPointerClick(PointerEvent&) override { Write("click"); }
  void OnBeginDrag(PointerEvent&) override { Write("begin drag"); }
  // Writes the movement since the last handled position, cut to whole pixels, so a test can see
  // how a path was split into drags.
  void OnDrag(PointerEvent& e) override { Write("drag " + std::to_string(static_cast<int>(e.delta.x))); }
  void OnEndDrag(PointerEvent&) override { Write("end drag"); }

 private:
  void Write(const std::string& what) { log_->push_back(gameObject().name() + ":" + what); }
  std::vector<std::string>* log_;
};

// Only takes drags (a scrolling list under its buttons).
class DragOnly : public Behaviour, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  explicit DragOnly(std::vector<std::string>* log) : log_(log) {}
  void OnBeginDrag(PointerEvent&) override { log_->push_back(gameObject().name() + ":begin drag"); }
  void OnDrag(PointerEvent&) override { log_->push_back(gameObject().name() + ":drag"); }
  void OnEndDrag(PointerEvent&) override { log_->push_back(gameObject().name() + ":end drag"); }

 private:
  std::vector<std::string>* log_;
};

// Members are built in the order they are declared, so ui is ready before canvases is looked up in
// the current Runtime. Keep that order.
struct EventFixture : ::testing::Test {
  uitest::UiWorld ui;
  std::vector<std::string> log;
  CanvasSystem& canvases = Runtime::Current().Get<CanvasSystem>();

  // Raycasts directly, without a step, so the layout has to be brought up to date first or the
  // rectangles just placed would not count yet. Returns null when nothing is hit.
  GameObject* HitAt(Vector2 p) {
    canvases.UpdateLayout();
    Graphic* g = canvases.Raycast(p);
    return g ? &g->gameObject() : nullptr;
  }
  // Presses and releases at one point, with a step after each phase so that both are seen.
  void Tap(float x, float y) {
    ui.Touch(0, TouchPhase::Began, x, y);
    ui.Step();
    ui.Touch(0, TouchPhase::Ended, x, y);
    ui.Step();
  }
};

TEST_F(EventFixture, RaycastPicksTheTopMostTargetBySortOrderThenHierarchy) {
  Canvas& low = ui.MakeCanvas("low", 5);
  Canvas& high = ui.MakeCanvas("high", 10);
  Canvas& later = ui.MakeCanvas("later", 5);  // same order as low, enabled after it: on top of it
  ui.PlaceImage(high.gameObject(), "high image", {0, 0, 100, 100});
  ui.PlaceImage(low.gameObject(), "low image", {0, 0, 300, 300});
  ui.PlaceImage(later.gameObject(), "later image", {200, 200, 300, 300});
  Image& first = ui.PlaceImage(low.gameObject(), "first sibling", {600, 0, 100, 100});
  ui.PlaceImage(low.gameObject(), "second sibling", {600, 0, 100, 100});
  ui.PlaceImage(first.gameObject(), "child", {0, 0, 50, 50});

  EXPECT_EQ(HitAt({50, 50})->name(), "high image");
  EXPECT_EQ(HitAt({150, 150})->name(), "low image");
  // Both canvases cover this point with sort order 5, so the one enabled later wins.
  EXPECT_EQ(HitAt({250, 250})->name(), "later image");
  // The child of the first sibling covers this point too, but a later sibling lies above the whole
  // subtree of an earlier one.
  EXPECT_EQ(HitAt({620, 20})->name(), "second sibling");
  EXPECT_EQ(HitAt({2000, 20}), nullptr);
  // Raising the lower canvas above puts its image on top.
  low.SetSortOrder(20);
  EXPECT_EQ(HitAt({50, 50})->name(), "low image");
  EXPECT_EQ(HitAt({250, 250})->name(), "low image");
}

TEST_F(EventFixture, RaycastSkipsNonTargetsGroupsThatDoNotBlockAndInactiveObjects) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  ui.PlaceImage(canvas.gameObject(), "bottom", {0, 0, 100, 100});
  Image& glass = ui.PlaceImage(canvas.gameObject(), "glass", {0, 0, 100, 100});
  Image& grouped = ui.PlaceImage(canvas.gameObject(), "grouped", {0, 0, 100, 100});
  Image& hidden = ui.PlaceImage(canvas.gameObject(), "hidden", {0, 0, 100, 100});
  // Each of the three images above "bottom" is taken out in a different way: by its own flag, by
  // its group, and by being inactive. All three have to be skipped for the ray to get through.
  glass.SetRaycastTarget(false);
  grouped.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
  hidden.gameObject().SetActive(false);
  EXPECT_EQ(HitAt({50, 50})->name(), "bottom");
  // A transparent group still blocks (a full-screen catcher is often invisible).
  grouped.GetComponent<CanvasGroup>()->SetBlocksRaycasts(true);
  grouped.GetComponent<CanvasGroup>()->SetAlpha(0);
  EXPECT_EQ(HitAt({50, 50})->name(), "grouped");
  canvas.SetEnabled(false);
  EXPECT_EQ(HitAt({50, 50}), nullptr);
}

TEST_F(EventFixture, AClickIsADownAndAnUpOnTheSameTarget) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  ui.PlaceImage(canvas.gameObject(), "a", {0, 0, 100, 100}).gameObject().AddComponent<Recorder>(&log);
  ui.PlaceImage(canvas.gameObject(), "b", {200, 0, 100, 100}).gameObject().AddComponent<Recorder>(&log);
  Tap(50, 50);
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up", "a:click"}));

  // Down on a, up on b: a gets its up, nobody a click.
  log.clear();
  // The recorder also takes drags, so the 200-pixel move below would start one at the usual
  // threshold. Raising it leaves the change of target as the only reason for the missing click.
  EventSystem::Current().SetDragThreshold(1000);
  ui.Touch(0, TouchPhase::Began, 50, 50);
  ui.Step();
  ui.Touch(0, TouchPhase::Moved, 250, 50);
  ui.Step();
  ui.Touch(0, TouchPhase::Ended, 250, 50);
  ui.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up"}));

  // A canceled touch never clicks.
  log.clear();
  ui.Touch(0, TouchPhase::Began, 50, 50);
  ui.Step();
  ui.Touch(0, TouchPhase::Canceled, 50, 50);
  ui.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"a:down", "a:up"}));
}

TEST_F(EventFixture, EventsGoUpToTheNearestAncestorWithAHandler) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  Image& button = ui.PlaceImage(canvas.gameObject(), "button", {0, 0, 200, 100});
  Button& b = button.gameObject().AddComponent<Button>();
  int clicks = 0;
  b.onClick().AddListener([&] { ++clicks; });
  // The label lies over the button and is a raycast target without handlers, so the tap at (20,
  // 20) hits the label and has to climb to its parent.
  ui.PlaceImage(button.gameObject(), "label", {10, 10, 50, 50});
  Tap(20, 20);
  EXPECT_EQ(clicks, 1);
  // The selection goes to the object that handled the press, not to the label that was hit.
  EXPECT_EQ(EventSystem::Current().selected(), &button.gameObject());
  // Pressing empty space clears the selection.
  Tap(900, 900);
  EXPECT_EQ(EventSystem::Current().selected(), nullptr);
}

TEST_F(EventFixture, AButtonClicksOnlyWhileItAndItsGroupsAreInteractable) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  CanvasGroup& group = canvas.gameObject().AddComponent<CanvasGroup>();
  Button& button = ui.PlaceImage(canvas.gameObject(), "button", {0, 0, 100, 100}).gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick().AddListener([&] { ++clicks; });
  button.SetInteractable(false);
  Tap(50, 50);
  button.SetInteractable(true);
  // The button itself is interactable again here, so only the group on the canvas can stop the
  // second tap.
  group.SetInteractable(false);
  Tap(50, 50);
  EXPECT_EQ(clicks, 0);
  group.SetInteractable(true);
  Tap(50, 50);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventFixture, ADragBeginsPastTheThresholdAndEndsAtTheRelease) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  ui.PlaceImage(canvas.gameObject(), "knob", {0, 0, 100, 100}).gameObject().AddComponent<Recorder>(&log);
  ui.Touch(0, TouchPhase::Began, 50, 50);
  ui.Step();
  ui.Touch(0, TouchPhase::Moved, 55, 50);  // within 10 pixels: no drag yet
  ui.Step();
  // 20 pixels from the press, past the threshold. The begin and the first drag arrive in the same
  // step.
  ui.Touch(0, TouchPhase::Moved, 70, 50);
  ui.Step();
  ui.Touch(0, TouchPhase::Moved, 500, 50);  // off the knob: the drag stays with it
  ui.Step();
  ui.Step();  // held still: nothing
  ui.Touch(0, TouchPhase::Ended, 500, 50);
  ui.Step();
  // Deltas run from the previous position, not from the press: 70 - 55 = 15, then 500 - 70 = 430.
  // The up comes before the end of the drag, and no click follows a drag.
  EXPECT_EQ(log, (std::vector<std::string>{"knob:down", "knob:begin drag", "knob:drag 15", "knob:drag 430", "knob:up",
                                           "knob:end drag"}));
}

TEST_F(EventFixture, ADragTakenByAnAncestorCancelsThePressOfTheChild) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  Image& list = ui.PlaceImage(canvas.gameObject(), "list", {0, 0, 500, 500});
  list.gameObject().AddComponent<DragOnly>(&log);
  // A button under the list: the list takes the drag, the button gets its up and no click.
  Image& plain = ui.PlaceImage(list.gameObject(), "plain", {200, 0, 100, 100});
  Button& button = plain.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick().AddListener([&] { ++clicks; });
  ui.Touch(0, TouchPhase::Began, 250, 50);
  ui.Step();
  // Moves along y, since the threshold counts in any direction. The button has no drag handler, so
  // the search climbs to the list.
  ui.Touch(0, TouchPhase::Moved, 250, 100);
  ui.Step();
  // The release is back over the button, so the click is missing because the drag cancelled the
  // press, not because the finger let go elsewhere.
  ui.Touch(0, TouchPhase::Ended, 250, 50);
  ui.Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"list:begin drag", "list:drag", "list:end drag"}));
}

class Thrower : public Behaviour, public PointerClickHandler {
 public:
  void OnPointerClick(PointerEvent&) override { throw std::runtime_error("boom"); }
};

TEST_F(EventFixture, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  Canvas& canvas = ui.MakeCanvas("canvas");
  Image& target = ui.PlaceImage(canvas.gameObject(), "target", {0, 0, 100, 100});
  // Added ahead of the button on the same object, and both handle the click. One handler's
  // exception must not keep the event from the other.
  target.gameObject().AddComponent<Thrower>();
  Button& button = target.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick().AddListener([&] { ++clicks; });
  Tap(50, 50);
  EXPECT_EQ(clicks, 1);
  // The message names the event, the object and the exception's own text, so a failing handler can
  // be found from the log alone.
  EXPECT_TRUE(ui.world.log().Contains("Exception in OnPointerClick of 'target': boom"));
}

TEST_F(EventFixture, TouchesAreScaledFromTheInputScreenToTheCanvasScreen) {
  ui.source->size = {540, 960};
  // The canvas screen is twice the input screen, so the tap at (425, 825) lands at (850, 1650),
  // inside the image. Unscaled, it would miss.
  canvases.SetScreenSize({1080, 1920});
  Canvas& canvas = ui.MakeCanvas("canvas");
  ui.PlaceImage(canvas.gameObject(), "far", {800, 1600, 100, 100}).gameObject().AddComponent<Recorder>(&log);
  Tap(425, 825);
  EXPECT_EQ(log, (std::vector<std::string>{"far:down", "far:up", "far:click"}));
}

}  // namespace
}  // namespace engine
