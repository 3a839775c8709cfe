// The flow layout: rows that wrap at the right edge (columns at the bottom edge), its measured size and
// its two kept quirks.
#include "cards/holder/flow_layout_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/test_world.h"
#include "engine/ui/rect_transform.h"

namespace qylvane {
namespace {

// A group of a given size with children added in order. `world`, `group` and `flow` must keep this
// order, because each is initialised from the one before it.
struct Flow {
  engine::testing::TestWorld world;
  engine::GameObject& group = world.Create("Group");
  FlowLayoutGroup& flow = group.AddComponent<FlowLayoutGroup>();
  std::vector<engine::RectTransform*> children;

  explicit Flow(engine::Vector2 size) { engine::RectTransform::Of(group).SetSizeDelta(size); }
  void Add(engine::Vector2 size) {
    auto& child = engine::RectTransform::Of(world.Create("Child", &group));
    child.SetSizeDelta(size);
    children.push_back(&child);
  }
  // The horizontal pass runs in full before the vertical one, because the width decides where rows
  // wrap and so how many rows the height has to hold.
  void Lay() {
    flow.CalculateLayoutInputHorizontal();
    flow.SetLayoutHorizontal();
    flow.CalculateLayoutInputVertical();
    flow.SetLayoutVertical();
  }
  // The child's top-left corner as (right of, below) the group's top-left corner.
  engine::Vector2 At(int i) const {
    // The anchored position is that of the pivot, with y upwards, so the pivot's share of the size
    // is taken off and y is turned round. A 300 x 400 child with a centred pivot at (470, -200)
    // gives (320, 0). This holds for children anchored at the group's top-left corner.
    const engine::RectTransform& c = *children[i];
    const engine::Rect r = c.rect();
    const engine::Vector2 p = c.anchoredPosition();
    return {p.x - c.pivot().x * r.width, -(p.y + (1 - c.pivot().y) * r.height)};
  }
};

TEST(FlowLayoutGroup, FiveCardsOf300InA1080PageMakeRowsOfThreeAndTwo) {
  Flow f({1080, 2000});
  f.flow.spacing = 20;
  for (int i = 0; i < 5; ++i) f.Add({300, 400});
  f.Lay();
  // The third card ends at 940. A fourth would start at 960 and end at 1260, past 1080, so it
  // opens the second row at 400 + 20.
  const std::vector<engine::Vector2> expected = {{0, 0}, {320, 0}, {640, 0}, {0, 420}, {320, 420}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.At(i), expected[i]) << i;
  // The width counts a spacing after every card, 3 x 300 + 3 x 20 = 960, while the height counts
  // only the one between the rows, 400 + 20 + 400 = 820.
  EXPECT_FLOAT_EQ(f.flow.preferredWidth(), 960);
  EXPECT_FLOAT_EQ(f.flow.preferredHeight(), 820);
  EXPECT_FLOAT_EQ(f.flow.minHeight(), 820);
  EXPECT_FLOAT_EQ(f.flow.flexibleWidth(), -1);
}

TEST(FlowLayoutGroup, AFullWidthHeaderFillsItsRowAndAnOversizedFirstChildStandsOneSpacingLower) {
  Flow header({1080, 2000});
  header.flow.spacing = 20;
  header.Add({1080, 100});
  header.Add({300, 400});
  header.Lay();
  EXPECT_EQ(header.At(0), (engine::Vector2{0, 0}));
  // A header exactly as wide as the page still fits its row. The card then wraps to 100 + 20 =
  // 120.
  EXPECT_EQ(header.At(1), (engine::Vector2{0, 120}));

  Flow wide({1080, 2000});
  wide.flow.spacing = 20;
  // The order is left, right, top, bottom.
  wide.flow.SetPadding({10, 10, 30, 5});
  wide.Add({1200, 100});
  wide.Add({300, 400});
  wide.Lay();
  EXPECT_EQ(wide.At(0), (engine::Vector2{10, 50})) << "padding.top + spacing";
  // 50 from the first child's place, 100 for its height and 20 of spacing.
  EXPECT_EQ(wide.At(1), (engine::Vector2{10, 170}));
  EXPECT_FLOAT_EQ(wide.flow.preferredWidth(), 1230) << "the row's end with its spacing, no right padding";
}

TEST(FlowLayoutGroup, InvertedOrderVerticalFlowAndAnEmptyGroup) {
  Flow inverted({1080, 2000});
  inverted.flow.invertOrder = true;
  inverted.Add({300, 400});
  inverted.Add({500, 400});
  inverted.Lay();
  EXPECT_EQ(inverted.At(1), (engine::Vector2{0, 0}));
  EXPECT_EQ(inverted.At(0), (engine::Vector2{500, 0}));

  Flow column({1080, 1000});
  column.flow.flowDirection = FlowLayoutGroup::FlowDirection::Vertical;
  column.flow.spacing = 10;
  column.flow.SetPadding({0, 6, 0, 0});
  for (int i = 0; i < 3; ++i) column.Add({300, 400});
  column.Lay();
  // Two cards and their spacing end at 810. A third would end at 1220, past 1000, so it starts a
  // new column at x = 300 + 10.
  EXPECT_EQ(column.At(1), (engine::Vector2{0, 410}));
  EXPECT_EQ(column.At(2), (engine::Vector2{310, 0}));
  // Across the columns the right padding does count: 300 + 10 + 300 + 6 = 616. Along them the
  // spacing trails again: 2 x 400 + 2 x 10 = 820.
  EXPECT_FLOAT_EQ(column.flow.preferredWidth(), 616);
  EXPECT_FLOAT_EQ(column.flow.preferredHeight(), 820);

  Flow empty({1080, 2000});
  empty.flow.SetPadding({4, 4, 7, 9});
  empty.Lay();
  // Without children the width ignores the padding of 4 + 4, but the height keeps 7 + 9 = 16.
  EXPECT_FLOAT_EQ(empty.flow.preferredWidth(), 0);
  EXPECT_FLOAT_EQ(empty.flow.preferredHeight(), 16);
}

}  // namespace
}  // namespace qylvane
