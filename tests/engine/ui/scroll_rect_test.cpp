/*
 * Drives a ScrollRect with simulated drags and wheel steps and checks where its content comes to
 * rest. Build makes the viewport and content, Drag and Wheel queue input and step frames, and
 * ContentY reads the result, while a listener collects the reported positions. The tests cover
 * gliding after a release, elastic and clamped ends, the normalised position and content shorter
 * than the view.
 */
#include "engine/ui/scroll_rect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// A 600 x 800 viewport at (100, 100) on a 1080 x 1920 canvas (one unit a pixel), scrolling a content
// that spans its width, hangs from its top edge and is `contentHeight` tall.
class ScrollRectTest : public ::testing::Test {
 protected:
  void Build(float contentHeight, ScrollRect::MovementType movement = ScrollRect::MovementType::Elastic) {
    Canvas& canvas = ui.MakeCanvas("canvas");
    Image& back = ui.PlaceImage(canvas.gameObject(), "viewport", {100, 100, 600, 800}, {0.2f, 0.2f, 0.2f, 1});
    view = &RectTransform::Of(back.gameObject());
    content = &RectTransform::Of(ui.world.Create("content", &back.gameObject()));
    content->SetAnchors({0, 1}, {1, 1});
    // With pivot and anchors on the top edge, y is 0 at the top of the list and grows as the
    // content moves up to show lower rows. For content taller than the view the range ends at
    // contentHeight - 800.
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, contentHeight});
    content->SetAnchoredPosition({0, 0});
    scroll = &back.gameObject().AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    scroll->movementType = movement;
    scroll->onValueChanged().AddListener([this](Vector2 p) { changes.push_back(p); });
    ui.Step();
  }
  float ContentY() const { return content->anchoredPosition().y; }
  // A drag by one finger from (400, y0) through each y in turn, one move a frame, then lifted.
  void Drag(float y0, const std::vector<float>& ys, bool lift = true) {
    ui.Touch(0, TouchPhase::Began, 400, y0);
    ui.Step();
    for (float y : ys) {
      ui.Touch(0, TouchPhase::Moved, 400, y);
      ui.Step();
    }
    // Leaving the finger down lets a test read the content in mid-drag, before any glide or spring
    // starts.
    if (!lift) return;
    ui.Touch(0, TouchPhase::Ended, 400, ys.back());
    ui.Step();
  }
  void Wheel(float x, float y, float steps) {
    ui.source->events.push_back(InputEvent::Wheel(x, y, 0, steps, 0));
    ui.Step();
  }

  uitest::UiWorld ui;
  // These pointers stay null until Build has run, so a test calls it first.
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<Vector2> changes;
};

TEST_F(ScrollRectTest, ADragMovesTheContentWithTheFingerAndAReleaseGlidesOnSlowingDown) {
  Build(20000);
  Drag(500, {520, 620, 720}, false);
  // The finger went from 500 to 720, but the drag counts from the first move at 520, hence 200 and
  // not 220.
  EXPECT_FLOAT_EQ(ContentY(), 200) << "the content follows the finger from where the drag began";
  ui.Touch(0, TouchPhase::Moved, 400, 820);
  ui.Step();
  const float released = ContentY();
  EXPECT_FLOAT_EQ(released, 300);
  const float speed = scroll->velocity().y;
  // 100 units a frame at 64 frames a second is a speed of about 6400, so the bound leaves plenty
  // of room for smoothing.
  ASSERT_GT(speed, 1000) << "the finger's speed is kept at the release";

  // The glide starts in the frame of the release.
  ui.Touch(0, TouchPhase::Ended, 400, 820);
  ui.Step();
  const float dt = 1.0f / 64;
  EXPECT_NEAR(scroll->velocity().y, speed * std::pow(scroll->decelerationRate, dt), 1e-2f);
  // The frame slows the speed first and then moves by the slowed speed.
  EXPECT_NEAR(ContentY() - released, scroll->velocity().y * dt, 1e-2f);
  ui.world.StepFor(5.0);
  EXPECT_EQ(scroll->velocity().y, 0.0f) << "the glide has died down";
  // The glide of an exponentially slowing speed v runs about v / ln(1 / rate) further.
  EXPECT_NEAR(ContentY() - released, speed / std::log(1.0f / scroll->decelerationRate), 0.05f * speed);
}

TEST_F(ScrollRectTest, PastAnEndAnElasticContentStretchesLessThanTheFingerAndSpringsBackExactly) {
  Build(2000);
  // Pulled down 300 past the top.
  Drag(600, {620, 320}, false);
  const float stretched = ContentY();
  EXPECT_LT(stretched, -100);
  EXPECT_GT(stretched, -200) << "the overshoot shows with resistance";
  ui.Touch(0, TouchPhase::Ended, 400, 320);
  float highest = ContentY();
  for (int frame = 0; frame < 64; ++frame) {
    ui.Step();
    // Checked on every frame, since an overshoot could be gone again by the last one.
    highest = std::max(highest, ContentY());
  }
  EXPECT_NEAR(ContentY(), 0, 0.01f);
  EXPECT_LE(highest, 0.0f) << "the spring never carries it past the end";
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
}

TEST_F(ScrollRectTest, AClampedContentStopsAtItsEnds) {
  Build(2000, ScrollRect::MovementType::Clamped);
  Drag(600, {620, 320});
  EXPECT_FLOAT_EQ(ContentY(), 0);
  // The finger asks for 1900 - 320 = 1580, more than the 1200 there is.
  Drag(300, {320, 1900});
  ui.world.StepFor(2.0);
  EXPECT_FLOAT_EQ(ContentY(), 1200) << "2000 tall in 800: at most 1200 up";
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollRectTest, TheMouseWheelScrollsOverTheViewOnly) {
  Build(2000);
  // Drops whatever was reported while building, so the count below is that of the wheel alone.
  changes.clear();
  Wheel(400, 500, -2);  // two steps toward the user: further down the list
  EXPECT_FLOAT_EQ(ContentY(), 2 * scroll->scrollSensitivity);
  ASSERT_EQ(changes.size(), 1u);
  // Two steps of 60 make 120 of the 1200 range, so the position falls from 1 to 0.9.
  EXPECT_FLOAT_EQ(changes[0].y, 1.0f - 120.0f / 1200.0f);

  Wheel(50, 500, -2);  // beside the viewport
  EXPECT_FLOAT_EQ(ContentY(), 120);

  Wheel(400, 500, 5);  // five steps up: 180 past the top, then back
  EXPECT_LT(ContentY(), 0);
  ui.world.StepFor(2.0);
  EXPECT_NEAR(ContentY(), 0, 0.01f);
}

TEST_F(ScrollRectTest, TheNormalisedPositionReadsAndPlacesTheContent) {
  Build(2000);
  struct Case {
    float normalised;
    float contentY;
  };
  // The content's y is (1 - normalised) * 1200: 0.25 gives 900, and -1 is clamped to 0 and gives
  // 1200.
  const Case cases[] = {{1, 0}, {0, 1200}, {0.5f, 600}, {0.25f, 900}, {-1, 1200}};
  for (const Case& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.normalised);
    EXPECT_FLOAT_EQ(ContentY(), c.contentY) << c.normalised;
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), Clamp01(c.normalised));
  }
  // The loop moved the content several times without a frame, and those moves must come out as a
  // single report.
  changes.clear();
  ui.Step();
  EXPECT_EQ(changes.size(), 1u) << "the move is reported once, in the next late update";
  ui.Step();
  EXPECT_EQ(changes.size(), 1u) << "a still content reports nothing";
}

TEST_F(ScrollRectTest, AContentShorterThanTheViewStaysAtItsPivotsEnd) {
  Build(500);
  // A pull of 280 upward on content that has nothing to scroll; it must return.
  Drag(400, {420, 700});
  ui.world.StepFor(2.0);
  EXPECT_NEAR(ContentY(), 0, 0.01f) << "a short list rests at the top";
}

}  // namespace
}  // namespace engine
