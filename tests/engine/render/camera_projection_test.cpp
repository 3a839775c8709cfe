/*
 * Checks how a half height, a world centre and a pixel size fix the mapping between screen and
 * world. Screen points count up from the bottom left corner, and one scale, pixels per unit,
 * serves both axes. The tests go from exact values on a simple camera to a round trip on an uneven
 * one, then to a screen with no size.
 */
#include "engine/render/camera_projection.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Half height 5 world units on 200x100 pixels: 10 pixels per unit, aspect 2, centred on (1, 2).
CameraProjection WideCamera() { return CameraProjection(5.0f, {1.0f, 2.0f}, 200, 100); }

TEST(CameraProjection, TheVisibleRectIsTwiceTheSizeHighAndAspectTimesThatWide) {
  const CameraProjection camera = WideCamera();
  EXPECT_EQ(camera.Aspect(), 2.0f);
  EXPECT_EQ(camera.PixelsPerUnit(), 10.0f);
  // The rect is its lower left corner and its size: height 2 * 5 = 10, width 10 * 2 = 20, corner
  // (1 - 10, 2 - 5).
  EXPECT_EQ(camera.VisibleWorldRect(), (Rect{-9.0f, -3.0f, 20.0f, 10.0f}));
}

TEST(CameraProjection, ScreenCornersAndCentreMapToTheVisibleRect) {
  const CameraProjection camera = WideCamera();
  struct Case {
    Vector2 screen;
    Vector2 world;
  };
  // The last case lies 50 and 25 pixels from the centre, so 5 and 2.5 units: (1 + 5, 2 + 2.5).
  const Case cases[] = {
      {{0.0f, 0.0f}, {-9.0f, -3.0f}},     // bottom left
      {{200.0f, 100.0f}, {11.0f, 7.0f}},  // top right
      {{100.0f, 50.0f}, {1.0f, 2.0f}},    // centre
      {{150.0f, 75.0f}, {6.0f, 4.5f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(camera.ScreenToWorld(c.screen), c.world) << c.screen.x << "," << c.screen.y;
    EXPECT_EQ(camera.WorldToScreen(c.world), c.screen) << c.world.x << "," << c.world.y;
  }
}

TEST(CameraProjection, WorldToScreenUndoesScreenToWorld) {
  CameraProjection camera(3.25f, {-4.5f, 0.75f}, 1080, 1920);
  // The last point lies off the screen, so neither direction may clamp.
  for (Vector2 p : {Vector2{0, 0}, Vector2{1080, 1920}, Vector2{17.5f, 1333.25f}, Vector2{-40, 2000}}) {
    const Vector2 back = camera.WorldToScreen(camera.ScreenToWorld(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
}

TEST(CameraProjection, ADegenerateScreenOrSizeGivesNoNaN) {
  // The pixel size is raised to 1x1, whose centre is (0.5, 0.5). With a scale of 0 every world
  // point lands there, and the way back must give the camera's centre instead of dividing by 0.
  CameraProjection camera(0.0f, {2.0f, 3.0f}, 0, -5);
  EXPECT_EQ(camera.screenWidth(), 1);
  EXPECT_EQ(camera.screenHeight(), 1);
  EXPECT_EQ(camera.PixelsPerUnit(), 0.0f);
  EXPECT_EQ(camera.WorldToScreen({100.0f, 100.0f}), (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(camera.ScreenToWorld({0.0f, 0.0f}), (Vector2{2.0f, 3.0f}));
}

}  // namespace
}  // namespace engine
