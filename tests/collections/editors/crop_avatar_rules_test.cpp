// The avatar crop: gesture scripts (drag, pinch, fingers joining and lifting, the wheel as a pinch)
// and the crop position the card stores.
#include <gtest/gtest.h>

#include <cmath>

#include "collections/editors/crop_avatar_rules.h"

namespace qylvane {
namespace {

using Touch = CropAvatarRules::Touch;
using Position = CropAvatarRules::Position;

// The frame is centred at (500, 500) with one screen pixel per canvas unit; the collider is the frame.
const CropAvatarRules::Inside kInFrame = [](CropAvatarRules::Point p) {
  return std::abs(p.x - 500) <= 451 && std::abs(p.y - 500) <= 451;
};

Touch Down(int32_t id, float x, float y) { return {id, {x, y}, true}; }
Touch At(int32_t id, float x, float y) { return {id, {x, y}, false}; }

struct Crop : CropAvatarRules {
  Crop() : CropAvatarRules(1.0f, {500, 500}) {}
  // Fingers 1 and 2 start 200 apart around the centre and end `distance` apart.
  void Pinch(float distance) {
    Update({Down(1, 400, 500), Down(2, 600, 500)}, kInFrame);
    Update({At(1, 500 - distance / 2, 500), At(2, 500 + distance / 2, 500)}, kInFrame);
    Update({}, kInFrame);
  }
};

TEST(CropAvatarRules, PinchZoomsBetweenOneAndThree) {
  struct Case {
    std::vector<float> pinches;  // finger distances, each from 200
    float zoom;
  } cases[] = {
      {{}, 1.0f}, {{400}, 2.0f}, {{400, 400}, 3.0f} /* 4x stops at 3 */, {{400, 100}, 1.0f}, {{100}, 1.0f},
  };
  for (const Case& c : cases) {
    Crop crop;
    for (float d : c.pinches) crop.Pinch(d);
    EXPECT_FLOAT_EQ(crop.s(), c.zoom);
    EXPECT_FALSE(crop.onMove());
  }
  Crop none;
  EXPECT_EQ(none.GetPosition(), (Position{0, 0, 1})) << "a confirm without a gesture";
}

TEST(CropAvatarRules, DragScriptsKeepThePictureInsideTheFrame) {
  Crop crop;
  // At 1x a drag moves nothing.
  crop.Update({Down(1, 500, 500)}, kInFrame);
  EXPECT_FALSE(crop.Update({At(1, 900, 300)}, kInFrame));
  EXPECT_EQ(crop.x(), 0.0f);
  crop.Update({}, kInFrame);
  // Spread to twice the distance: 2x, B = 451; the pinch keeps the point under the midpoint.
  crop.Update({Down(1, 400, 600), Down(2, 600, 600)}, kInFrame);
  crop.Update({At(1, 300, 600), At(2, 700, 600)}, kInFrame);
  EXPECT_FLOAT_EQ(crop.s(), 2.0f);
  EXPECT_FLOAT_EQ(crop.x(), 0.0f);
  EXPECT_FLOAT_EQ(crop.y(), -100.0f);
  // Lift the second finger: the first drags alone, clamped to +-451.
  crop.Update({At(1, 300, 600)}, kInFrame);
  crop.Update({At(1, 1300, 400)}, kInFrame);
  EXPECT_FLOAT_EQ(crop.x(), 451.0f);
  EXPECT_FLOAT_EQ(crop.y(), -300.0f);
  const Position p = crop.GetPosition();
  EXPECT_FLOAT_EQ(p.relX, 1.0f);
  EXPECT_FLOAT_EQ(p.relY, 0.5f - 300.0f / 451 / 2);
  EXPECT_FLOAT_EQ(p.zoom, 2.0f);
  // Pinching back to 1x centres the picture.
  crop.Update({At(1, 1300, 400), Down(2, 1500, 400)}, kInFrame);
  crop.Update({At(1, 1300, 400), At(2, 1400, 400)}, kInFrame);
  crop.Update({At(1, 1300, 400), At(2, 1310, 400)}, kInFrame);
  EXPECT_FLOAT_EQ(crop.s(), 1.0f);
  EXPECT_EQ(crop.x(), 0.0f);
  EXPECT_EQ(crop.y(), 0.0f);
}

TEST(CropAvatarRules, GesturesStartInsideTheColliderAndEndWhenAllFingersLift) {
  Crop crop;
  crop.Update({Down(1, 2000, 500)}, kInFrame);
  EXPECT_FALSE(crop.onMove()) << "began outside";
  crop.Update({At(1, 2000, 500), Down(2, 500, 500)}, kInFrame);
  ASSERT_TRUE(crop.onMove());
  // Both fingers are tracked: the one outside joined the gesture.
  crop.Update({At(1, 2200, 500), At(2, 300, 500)}, kInFrame);
  EXPECT_FLOAT_EQ(crop.s(), 1900.0f / 1500.0f);
  crop.Update({}, kInFrame);
  EXPECT_FALSE(crop.onMove());
  crop.Update({Down(3, 2000, 2000)}, kInFrame);
  EXPECT_FALSE(crop.onMove()) << "the next gesture must begin inside again";
}

TEST(CropAvatarRules, WheelZoomsAroundThePointerOutsideGestures) {
  Crop crop;
  EXPECT_TRUE(crop.Wheel(1, {500, 500}, kInFrame));
  EXPECT_FLOAT_EQ(crop.s(), 1.1f);
  EXPECT_FALSE(crop.Wheel(1, {2000, 500}, kInFrame)) << "pointer outside the frame";
  EXPECT_TRUE(crop.Wheel(-5, {500, 500}, kInFrame));
  EXPECT_FLOAT_EQ(crop.s(), 1.0f);
  EXPECT_TRUE(crop.Wheel(30, {500, 500}, kInFrame));
  EXPECT_FLOAT_EQ(crop.s(), 3.0f);
  crop.Update({Down(1, 500, 500)}, kInFrame);
  EXPECT_FALSE(crop.Wheel(-1, {500, 500}, kInFrame)) << "not during a touch gesture";
}

TEST(CropAvatarRules, PositionAndPlacementTable) {
  struct Case {
    Position p;
    float minX, minY, maxX, maxY;
  } cases[] = {
      {{0, 0, 1}, 0, 0, 1, 1},
      {{0.5f, 0.5f, 2}, -0.5f, -0.5f, 1.5f, 1.5f},
      {{1, 0.5f, 2}, 0, -0.5f, 2, 1.5f} /* x = B: left edge on the frame's left edge */,
      {{0, 1, 3}, -2, 0, 1, 3},
  };
  for (const Case& c : cases) {
    const auto a = CropAvatarRules::Place(c.p);
    EXPECT_FLOAT_EQ(a.min.x, c.minX);
    EXPECT_FLOAT_EQ(a.min.y, c.minY);
    EXPECT_FLOAT_EQ(a.max.x, c.maxX);
    EXPECT_FLOAT_EQ(a.max.y, c.maxY);
  }
}

}  // namespace
}  // namespace qylvane
