// When the shop's hint dot is raised: on a changed refresh time at start (not the first start), and
// once each time the refresh time passes while the menu runs.
#include "menu/pages/shop_hint_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace qylvane::menu {
namespace {

TEST(ShopHintRule, AtStartRaisesOnlyWhenAnEarlierTimeWasStoredAndDiffers) {
  struct Case {
    const char* stored;
    const char* current;
    bool store;
    bool raise;
  };
  for (const Case& c : std::vector<Case>{{"", "2026-12-28 04:00:00", true, false},
                                         {"2026-12-28 04:00:00", "2026-12-28 04:00:00", false, false},
                                         {"2026-12-27 04:00:00", "2026-12-28 04:00:00", true, true},
                                         {"2026-12-27 04:00:00", "", true, true}}) {
    const ShopHintRule::Start start = ShopHintRule::AtStart(c.stored, c.current);
    EXPECT_EQ(start.store, c.store) << c.stored << " -> " << c.current;
    EXPECT_EQ(start.raise, c.raise) << c.stored << " -> " << c.current;
  }
}

TEST(ShopHintRule, WaitsAtMostAnHourAndRaisesOncePerPassing) {
  struct Look {
    double secondsLeft;
    bool raise;
    double wait;
  };
  const std::vector<Look> looks{{7200, false, 3600}, {10, false, 10},   {0, true, 1},
                                {-5, false, 1},      {100, false, 100}, {-1, true, 1}};
  ShopHintRule rule;
  for (const Look& look : looks) {
    const ShopHintRule::Look got = rule.Next(look.secondsLeft);
    EXPECT_EQ(got.raise, look.raise) << look.secondsLeft;
    EXPECT_DOUBLE_EQ(got.wait, look.wait) << look.secondsLeft;
  }
}

}  // namespace
}  // namespace qylvane::menu
