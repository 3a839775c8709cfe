/*
 * Checks that a button tints its target graphic as soon as its interactable flag changes, and that
 * a press on a disabled button makes no click.
 */
#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

TEST(Button, ItsTargetGraphicShowsWhetherItCanBePressed) {
  uitest::UiWorld ui;
  Canvas& canvas = ui.MakeCanvas("canvas");
  Image& image = ui.PlaceImage(canvas.gameObject(), "button", {0, 0, 200, 100});
  Button& button = image.gameObject().AddComponent<Button>();
  button.targetGraphic = image;
  button.normalColor = {0, 0, 1, 1};
  button.disabledColor = {0.5f, 0.5f, 0.5f, 1};
  int clicks = 0;
  button.onClick().AddListener([&] { ++clicks; });
  button.SetInteractable(false);
  EXPECT_EQ(image.color(), button.disabledColor);
  // Each touch phase gets its own step, so that the press and the release are handled as separate
  // frames.
  ui.Touch(0, TouchPhase::Began, 50, 50);
  ui.Step();
  ui.Touch(0, TouchPhase::Ended, 50, 50);
  ui.Step();
  EXPECT_EQ(clicks, 0);
  button.SetInteractable(true);
  EXPECT_EQ(image.color(), button.normalColor);
}

}  // namespace
}  // namespace engine
