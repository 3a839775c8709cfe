// The layouts grid's cells, and the large view's open size and place by screen shape.
#include "collections/layouts/layout_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qylvane {
namespace {

// Checks the layout tab's rules by plain calls: which owned items become cells, when the make-card
// entry is offered, and where and how large the opened card stands. The tables name each case or
// print its screen size, so a failure points to its row. OpenSize and OpenTarget are tested
// together because both depend on the screen's shape.
TEST(LayoutRules, GridListsEachOwnedLayoutOnceInTheOrderOfFirstAppearance) {
  struct Case {
    const char* name;
    std::vector<OwnedItemInfo> items;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"none owned", {{"illustration.fl05", 1}, {"bio.bright.1", 1}}, {}},
      {"layouts among other items",
       {{"illustration.fl05", 1}, {"layout.tide", 1}, {"bio.bright.1", 1}, {"layout.dusk", 2}},
       {"layout.tide", "layout.dusk"}},
      {"a repeat and a zero amount",
       {{"layout.ember", 0}, {"layout.aurora", 1}, {"layout.ember", 1}},
       {"layout.ember", "layout.aurora"}},
      {"the prefix must lead", {{"xlayout.tide", 1}, {"layouts", 1}, {"layout.", 1}}, {"layout."}},
  };
  // In the third case "layout.ember" keeps the first place it was given with amount 0, and its
  // repeat is dropped. The last case shows that the dot belongs to the prefix: "layouts" is out,
  // while a bare "layout." is in.
  for (const Case& c : cases) EXPECT_EQ(LayoutRules::GridKeys(c.items), c.keys) << c.name;
}

TEST(LayoutRules, TheMakeCardEntryNeedsAnOwnedIllustration) {
  EXPECT_FALSE(LayoutRules::OwnsIllustration({{"layout.tide", 1}, {"bio.bright.1", 1}}));
  // An alternative illustration counts as much as a plain one.
  EXPECT_TRUE(LayoutRules::OwnsIllustration({{"layout.tide", 1}, {"altIllustration.fl05.1", 1}}));
  EXPECT_TRUE(LayoutRules::OwnsIllustration({{"illustration.fl05", 1}}));
}

TEST(LayoutRules, TheOpenCardShrinksOnScreensWiderThan9To16AndRisesOverTheEntry) {
  struct Case {
    int width, height;
    float factor;
    LayoutRules::Point target;
  };
  // 4:3: a = 1 / (0.75 / 9 x 8 + 0.5) = 0.857; its relative scale is sqrt(1536/1080 x 2048/1920).
  const Case cases[] = {
      {1080, 1920, 1.0f, {540, 960 + 95.5f}},
      {1536, 2048, 0.857143f, {768, 1024 + 95.5f * 1.231687f}},
      {1080, 2400, 1.0f, {540, 1200 + 95.5f}},
      {1081, 1923, 1.0f, {540, 961 + 95.5f}},
  };
  // The target is half the screen plus 95.5 times the relative scale: for 1536x2048 that is 1024 +
  // 117.6. Halves are whole numbers, so 1081x1923 centres on 540 and 961; it is slightly narrower
  // than 9:16 and keeps factor 1.
  for (const Case& c : cases) {
    const LayoutRules::Size size = LayoutRules::OpenSize(c.width, c.height);
    EXPECT_NEAR(size.width, LayoutRules::kOpenWidth * c.factor, 0.01f) << c.width << "x" << c.height;
    EXPECT_NEAR(size.height, LayoutRules::kOpenHeight * c.factor, 0.01f) << c.width << "x" << c.height;
    const LayoutRules::Point at = LayoutRules::OpenTarget(c.width, c.height, 1);
    // Compared exactly, since x is just the halved width; y includes a scaled offset and needs a
    // tolerance.
    EXPECT_EQ(at.x, c.target.x) << c.width << "x" << c.height;
    EXPECT_NEAR(at.y, c.target.y, 0.01f) << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace qylvane
