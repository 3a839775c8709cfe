/*
 * Checks a driver that finds widgets by path and taps them through the input. Screen builds a
 * canvas with a stretched panel and a button that counts its clicks. Tests compare the widgets
 * found with those built, and the click counts after a tap. The tapping tests step the world after
 * building screens and before they tap.
 */
#include "engine/testing/widget_driver.h"

#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {
namespace {

// A screen-wide canvas named `name` with a 200 x 100 button at (x, y) (its bottom-left corner).
struct Screen {
  GameObject* root = nullptr;
  Button* button = nullptr;
  int clicks = 0;

  Screen(TestWorld& world, const char* name, int sortOrder, float x, float y) {
    root = &world.Create(name);
    RectTransform::Of(*root);
    root->AddComponent<Canvas>().SetSortOrder(sortOrder);
    GameObject& panel = world.Create("Panel", root);
    RectTransform& area = RectTransform::Of(panel);
    // Anchors at opposite corners with no size delta make the panel fill the canvas.
    area.SetAnchors({0, 0}, {1, 1});
    area.SetSizeDelta({0, 0});
    GameObject& object = world.Create("Confirm", &panel);
    RectTransform& rect = RectTransform::Of(object);
    // With anchors and pivot at the bottom left, the anchored position is the button's own corner.
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({x, y});
    rect.SetSizeDelta({200, 100});
    object.AddComponent<Image>();
    button = &object.AddComponent<Button>();
    // The listener keeps the address of this Screen, so the object must not be copied or moved and
    // must outlive the clicks.
    button->onClick().AddListener([this] { ++clicks; });
  }
};

TEST(WidgetDriver, FindsAWidgetByItsPathFromARootOfAnyScene) {
  TestWorld world;
  WidgetDriver ui(world);
  Screen kept(world, "Popup", 10, 100, 100);
  SceneLoader::Current().DontDestroyOnLoad(*kept.root);
  Screen menu(world, "Menu", 0, 600, 600);
  EXPECT_EQ(WidgetDriver::Find("Popup/Panel/Confirm"), &kept.button->gameObject());
  EXPECT_EQ(WidgetDriver::Find("Menu/Panel/Confirm"), &menu.button->gameObject());
  EXPECT_EQ(WidgetDriver::Find("Menu"), menu.root);
  EXPECT_EQ(WidgetDriver::Find(*menu.root, "Panel/Confirm"), &menu.button->gameObject());
  // These skip a level, name an unknown root, go below the button, or are empty. Each gives null.
  for (const char* missing : {"Popup/Confirm", "Nothing/Panel", "Menu/Panel/Confirm/Label", ""})
    EXPECT_EQ(WidgetDriver::Find(missing), nullptr) << missing;
}

TEST(WidgetDriver, ATapGoesThroughTheInputSoThatWhatCoversTheWidgetTakesIt) {
  TestWorld world;
  WidgetDriver ui(world);
  Screen menu(world, "Menu", 0, 100, 100);
  world.Step();
  // The left edge at 100 plus half of the width of 200.
  EXPECT_EQ(ui.CentreOf(menu.button->gameObject())->x, 200);
  ASSERT_TRUE(ui.Tap("Menu/Panel/Confirm"));
  EXPECT_EQ(menu.clicks, 1);

  Screen popup(world, "Popup", 10, 100, 100);  // a window over the same place
  world.Step();
  // Tap returns true although another widget takes the click, so the result alone does not prove
  // that the named widget was clicked. The popup wins by its sort order of 10 over 0.
  ASSERT_TRUE(ui.Tap("Menu/Panel/Confirm"));
  EXPECT_EQ(menu.clicks, 1) << "the window on top took the tap";
  EXPECT_EQ(popup.clicks, 1);
}

TEST(WidgetDriver, AMissingOrHiddenWidgetIsNotTapped) {
  TestWorld world;
  WidgetDriver ui(world);
  Screen menu(world, "Menu", 0, 100, 100);
  world.Step();
  EXPECT_FALSE(ui.Tap("Menu/Panel/Cancel"));
  // Hides the panel, not the button, so the driver has to respect inactive parents too.
  menu.button->gameObject().parent()->SetActive(false);
  EXPECT_FALSE(ui.Tap("Menu/Panel/Confirm"));
  EXPECT_EQ(menu.clicks, 0);
}

}  // namespace
}  // namespace engine::testing
