// Drives a test's screens by widget path, the way a player would: "Popup.Confirm/Panel/Buttons/Confirm"
// names a root object of any loaded scene (kept objects included) and then a child by name at each
// step. A tap goes through the input system at the centre of the widget's rectangle, so it reaches
// what a finger there would reach (a blocker on top takes it), never the widget's listeners directly.
//   engine::testing::WidgetDriver ui(world);
//   ASSERT_TRUE(ui.Tap("Popup.Confirm/Panel/Buttons/Confirm"));
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/input/text_edit.h"
#include "engine/testing/test_world.h"

namespace engine::testing {

class TouchFeed;

class WidgetDriver {
 public:
  // Installs its own input source over the reference screen (1080 x 1920).
  explicit WidgetDriver(TestWorld& world);

  // The object at `path`, or null when a step is missing; of two siblings of one name, the first.
  static GameObject* Find(std::string_view path);
  static GameObject* Find(GameObject& from, std::string_view path);
  // The centre of the object's rectangle on the screen, after a layout pass; none without a rectangle.
  std::optional<Vector2> CentreOf(GameObject& object) const;

  // Down in one frame, up in the next, at the widget's centre. False, with no touch made, when there is
  // no such object or it is not active.
  bool Tap(std::string_view path);
  bool Tap(GameObject& from, std::string_view path);
  bool Tap(GameObject& widget);
  void TapAt(Vector2 screenPoint);
  // One frame with the back key (the escape key).
  void BackKey();
  // One frame with typed text.
  void Type(TextEdit edit);

 private:
  TestWorld& world_;
  std::shared_ptr<TouchFeed> feed_;
};

}  // namespace engine::testing
