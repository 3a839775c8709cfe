/*
 * Checks how column, row and grid groups place and size their children, and what sizes they report
 * upward. The fixture supplies a canvas and an empty group rectangle; a test adds the layout
 * component and children, steps a frame so the layout runs, then reads the results through TopLeft
 * and Size. The last test skips the frame and asks LayoutUtility directly how competing size
 * sources are settled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/content_size_fitter.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/layout_utility.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine {
namespace {

// A group's rectangle 600 x 800 at the canvas's bottom left, and children of given sizes.
class LayoutGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &ui.MakeCanvas("canvas");
    group = &ui.Place(canvas->gameObject(), "group", {0, 0, 600, 800});
  }
  // The size given is the child's own; a group that controls sizes, or a grid, replaces it, and
  // the group decides the place.
  RectTransform& Child(Vector2 size, const char* name = "child") {
    return ui.Place(group->gameObject(), name, {0, 0, size.x, size.y});
  }
  // The child's top-left corner, measured from the group's top-left corner (x right, y down).
  static Vector2 TopLeft(const RectTransform& child) {
    // The child needs a parent that is a RectTransform; a reference cast to another type throws.
    const RectTransform& parent = dynamic_cast<const RectTransform&>(*child.parent());
    const Rect p = parent.rect();
    const Rect c = child.rect();
    const Vector3 local = child.localPosition();
    // Both rects are relative to their own pivots, so adding the local position turns the child's
    // edges into the parent's space before the parent's left and top edges are taken off.
    return {local.x + c.xMin() - p.xMin(), p.yMax() - (local.y + c.yMax())};
  }
  static Vector2 Size(const RectTransform& r) { return r.rect().size(); }

  uitest::UiWorld ui;
  Canvas* canvas = nullptr;
  RectTransform* group = nullptr;
};

TEST_F(LayoutGroupTest, AColumnStacksChildrenOfTheirOwnSizesAndReportsTheirSum) {
  auto& column = group->gameObject().AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the sums below show: 10 and 20 go into the width, 30
  // and 40 into the height.
  column.SetPadding({10, 20, 30, 40});
  column.SetSpacing(5);
  struct Row {
    Vector2 size;
    Vector2 topLeft;
  };
  // Each row keeps its size and sits under the one before, at the left padding.
  const Row rows[] = {{{100, 50}, {10, 30}}, {{200, 80}, {10, 85}}, {{50, 10}, {10, 170}}};
  std::vector<RectTransform*> children;
  for (const Row& r : rows) children.push_back(&Child(r.size));
  ui.Step();
  for (size_t i = 0; i < children.size(); ++i) {
    EXPECT_EQ(TopLeft(*children[i]), rows[i].topLeft) << "row " << i;
    EXPECT_EQ(Size(*children[i]), rows[i].size) << "row " << i;
  }
  // Heights add up with the spacing, 220 in all, while the width is that of the widest child plus
  // padding, 230.
  EXPECT_FLOAT_EQ(column.preferredHeight(), 30 + 50 + 5 + 80 + 5 + 10 + 40);
  EXPECT_FLOAT_EQ(column.preferredWidth(), 10 + 200 + 20);
}

TEST_F(LayoutGroupTest, ARowSizesControlledChildrenFromMinimumToPreferredThenSharesTheSurplusByFlexibility) {
  auto& row = group->gameObject().AddComponent<HorizontalLayoutGroup>();
  // Without control over the width, the children would keep their own 10 units and the
  // LayoutElement widths would not decide anything.
  row.SetChildControlWidth(true);
  row.SetChildControlHeight(true);
  struct Case {
    float groupWidth;
    std::vector<float> widths;  // each child's width after the pass
  };
  // Children: (min 100, preferred 200, flexible 0), (min 50, preferred 100, flexible 1),
  // (min 0, preferred 100, flexible 3); spacing 0. Minimums 150, preferred 400.
  const Case cases[] = {
      {100, {100, 50, 0}},     // short of even the minimums: minimums, overflowing
      {150, {100, 50, 0}},     // exactly the minimums
      {275, {150, 75, 50}},    // half-way from minimums to preferred sizes
      {400, {200, 100, 100}},  // the preferred sizes
      {600, {200, 150, 250}},  // 200 over, shared 1 : 3
  };
  const float mins[] = {100, 50, 0};
  const float preferred[] = {200, 100, 100};
  const float flexible[] = {0, 1, 3};
  std::vector<RectTransform*> children;
  for (int i = 0; i < 3; ++i) {
    RectTransform& c = Child({10, 10});
    auto& e = c.gameObject().AddComponent<LayoutElement>();
    e.SetMinWidth(mins[i]);
    e.SetPreferredWidth(preferred[i]);
    e.SetFlexibleWidth(flexible[i]);
    e.SetPreferredHeight(60);
    children.push_back(&c);
  }
  // At 275 the row is (275 - 150) / (400 - 150) = 0.5 of the way, so the first child gets 100 +
  // 0.5 * 100 = 150. At 600 the 200 left over is split in 4 parts: none for the first child, 50
  // for the second and 150 for the third.
  for (const Case& c : cases) {
    // Axis 0 is the width, axis 1 the height.
    group->SetSizeWithCurrentAnchors(0, c.groupWidth);
    ui.Step();
    float x = 0;
    for (size_t i = 0; i < children.size(); ++i) {
      EXPECT_FLOAT_EQ(Size(*children[i]).x, c.widths[i]) << "width " << c.groupWidth << ", child " << i;
      // Children must touch, so the next one starts where the widths so far end.
      EXPECT_FLOAT_EQ(TopLeft(*children[i]).x, x) << "width " << c.groupWidth << ", child " << i;
      // The height is controlled but has no flexible share, so it stays at the preferred 60 in a
      // group 800 high.
      EXPECT_FLOAT_EQ(Size(*children[i]).y, 60.0f);
      x += c.widths[i];
    }
  }
  // These are sums over the children and do not depend on the group's width, which is 600 after
  // the last case.
  EXPECT_FLOAT_EQ(row.minWidth(), 150);
  EXPECT_FLOAT_EQ(row.preferredWidth(), 400);
  EXPECT_FLOAT_EQ(row.flexibleWidth(), 4);
}

TEST_F(LayoutGroupTest, ChildAlignmentPlacesChildrenThatLeaveRoom) {
  auto& column = group->gameObject().AddComponent<VerticalLayoutGroup>();
  column.SetChildAlignment(TextAnchor::MiddleCenter);
  RectTransform& a = Child({200, 100});
  RectTransform& b = Child({400, 100});
  ui.Step();
  // 200 high in 800: the block starts 300 down; each row centred across the 600.
  EXPECT_EQ(TopLeft(a), (Vector2{200, 300}));
  EXPECT_EQ(TopLeft(b), (Vector2{100, 400}));
}

TEST_F(LayoutGroupTest, IgnoredAndInactiveChildrenTakeNoPlaceAndChangesAreSeenWithoutBeingMarked) {
  auto& column = group->gameObject().AddComponent<VerticalLayoutGroup>();
  column.SetSpacing(10);
  RectTransform& a = Child({100, 100}, "a");
  RectTransform& ignored = Child({100, 100}, "ignored");
  ignored.gameObject().AddComponent<LayoutElement>().SetIgnoreLayout(true);
  RectTransform& b = Child({100, 100}, "b");
  ui.Step();
  // One row and one gap, 100 + 10; had the ignored child been counted, this would be 220.
  EXPECT_FLOAT_EQ(TopLeft(b).y, 110);

  a.gameObject().SetActive(false);  // nobody tells the layout
  ui.Step();
  // The gap after the inactive child must go along with its height.
  EXPECT_FLOAT_EQ(TopLeft(b).y, 0);

  a.gameObject().SetActive(true);
  a.SetSizeWithCurrentAnchors(1, 300);
  RectTransform& c = Child({100, 50}, "c");  // added after the others
  ui.Step();
  // The taller first row gives 300 + 10 = 310, and the new child follows at 310 + 100 + 10 = 420.
  EXPECT_FLOAT_EQ(TopLeft(b).y, 310);
  EXPECT_FLOAT_EQ(TopLeft(c).y, 420);

  // Taken after a Step that settled the layout, so the two idle frames that follow must add
  // nothing to the count.
  const uint64_t rebuilds = LayoutRebuilder::Current().rebuildCount();
  ui.Step();
  ui.Step();
  EXPECT_EQ(LayoutRebuilder::Current().rebuildCount(), rebuilds) << "nothing changed, nothing rebuilt";
}

TEST_F(LayoutGroupTest, AContentSizeFitterGrowsTheContentToItsColumnsPreferredHeight) {
  // A scroll view's content: stretched across its parent, as tall as its rows.
  group->SetAnchors({0, 1}, {1, 1});
  // With the pivot on the top edge, a change of height moves the bottom edge and leaves the top in
  // place.
  group->SetPivot({0.5f, 1});
  // Across stretched anchors a zero delta means the full width of the canvas, 1080.
  group->SetSizeDelta({0, 0});
  auto& column = group->gameObject().AddComponent<VerticalLayoutGroup>();
  column.SetChildControlWidth(true);
  column.SetChildForceExpandWidth(true);
  column.SetSpacing(4);
  group->gameObject().AddComponent<ContentSizeFitter>().SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
  for (int i = 0; i < 5; ++i) Child({10, 120}).gameObject().AddComponent<LayoutElement>().SetPreferredHeight(120);
  ui.Step();
  EXPECT_FLOAT_EQ(group->rect().height, 5 * 120 + 4 * 4);
  // The rows were made 10 wide; width control together with forced expansion stretches them.
  for (RectTransform* row : column.rectChildren()) EXPECT_FLOAT_EQ(Size(*row).x, 1080) << "rows span the canvas";
  Child({10, 60}).gameObject().AddComponent<LayoutElement>().SetPreferredHeight(60);
  ui.Step();
  // The sixth row adds its 60 and one more gap of 4, so the content goes from 616 to 680.
  EXPECT_FLOAT_EQ(group->rect().height, 5 * 120 + 60 + 5 * 4);
}

TEST_F(LayoutGroupTest, AGridFillsLinesFromItsStartCornerAndSizesEveryCell) {
  auto& grid = group->gameObject().AddComponent<GridLayoutGroup>();
  grid.SetCellSize({100, 50});
  grid.SetSpacing({10, 20});
  grid.SetPadding({5, 5, 5, 5});
  struct Case {
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    GridLayoutGroup::Constraint constraint;
    std::vector<Vector2> cells;  // top-left corners of the five children
  };
  using G = GridLayoutGroup;
  const Case cases[] = {
      // 600 wide: (600 - 10 + 10) / 110 = 5 cells a row.
      {G::Corner::UpperLeft,
       G::Axis::Horizontal,
       G::Constraint::Flexible,
       {{5, 5}, {115, 5}, {225, 5}, {335, 5}, {445, 5}}},
      {G::Corner::UpperLeft,
       G::Axis::Horizontal,
       G::Constraint::FixedColumnCount,
       {{5, 5}, {115, 5}, {5, 75}, {115, 75}, {5, 145}}},
      {G::Corner::UpperRight,
       G::Axis::Horizontal,
       G::Constraint::FixedColumnCount,
       {{115, 5}, {5, 5}, {115, 75}, {5, 75}, {115, 145}}},
      {G::Corner::UpperLeft,
       G::Axis::Vertical,
       G::Constraint::FixedRowCount,
       {{5, 5}, {5, 75}, {115, 5}, {115, 75}, {225, 5}}},
  };
  std::vector<RectTransform*> children;
  for (int i = 0; i < 5; ++i) children.push_back(&Child({30, 30}));
  for (const Case& c : cases) {
    grid.SetStartCorner(c.corner);
    grid.SetStartAxis(c.axis);
    grid.SetConstraint(c.constraint);
    // The Flexible case ignores this count and fits five cells in a row. In the others the columns
    // are 100 + 10 = 110 apart and the rows 50 + 20 = 70 apart, which gives x of 5, 115, 225 and y
    // of 5, 75, 145. From the upper right, the block of two columns stays at the left padding and
    // only the filling order turns round.
    grid.SetConstraintCount(2);
    ui.Step();
    for (size_t i = 0; i < children.size(); ++i) {
      EXPECT_EQ(TopLeft(*children[i]), c.cells[i]) << "case " << (&c - cases) << ", child " << i;
      EXPECT_EQ(Size(*children[i]), (Vector2{100, 50}));
    }
  }
  // The count is still 2 from the loop, so five children need three rows: 220 wide and 200 high.
  grid.SetConstraint(G::Constraint::FixedColumnCount);
  ui.Step();
  EXPECT_FLOAT_EQ(grid.preferredWidth(), 5 + 100 + 10 + 100 + 5);
  EXPECT_FLOAT_EQ(grid.preferredHeight(), 5 + 3 * 50 + 2 * 20 + 5);
}

TEST_F(LayoutGroupTest, SizesComeFromTheHighestPriorityThatSaysSomething) {
  RectTransform& child = Child({10, 10});
  // The child's own 10 x 10 rectangle does not count as a preferred size.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(child, 0), 0) << "nothing says anything";
  auto& element = child.gameObject().AddComponent<LayoutElement>();
  element.SetMinWidth(80);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(child, 0), 80) << "never below the minimum";
  element.SetPreferredWidth(120);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(child, 0), 120);
  // A group below it in priority is outvoted on the width, but speaks for the height.
  auto& inner = child.gameObject().AddComponent<VerticalLayoutGroup>();
  ui.Place(child.gameObject(), "grandchild", {0, 0, 300, 70});
  // No Step is called in this test, so the group's inputs are computed by hand before they are
  // read, width first and then height.
  inner.CalculateLayoutInputHorizontal();
  inner.CalculateLayoutInputVertical();
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(child, 0), 120);
  // The element has set no height, so the 70 of the grandchild comes through; on the width its 120
  // beats the group's 300.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(child, 1), 70);
  EXPECT_FLOAT_EQ(LayoutUtility::GetFlexibleSize(child, 1), 0);
}

}  // namespace
}  // namespace engine
