// The collections' frame rules: when the cached shop lets the scene open without a fetch, the fetch
// with its retries, and the tab switch's refusals and slide animations.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "collections/scene/collections_entry.h"
#include "collections/scene/tab_switch_rules.h"

namespace qylvane {
namespace {

using namespace std::chrono;

// The refresh second itself still counts as valid: a record due exactly now passes and one due a
// second ago does not. A record without a refresh time is refused just like no record at all.
TEST(CollectionsEntry, TheCachedShopHoldsUntilItsRefreshTimeHasPassed) {
  const engine::LocalDateTime now = sys_days(year(2026) / 12 / 27) + hours(12);
  UserShopInfo shop;
  struct Case {
    const char* name;
    std::optional<engine::LocalDateTime> refresh;
    bool record;
    bool valid;
  } cases[] = {
      {"no record", std::nullopt, false, false}, {"a record without a read time", std::nullopt, true, false},
      {"due this second", now, true, true},      {"due later", now + seconds(1), true, true},
      {"past", now - seconds(1), true, false},
  };
  for (const Case& c : cases) {
    shop.refreshDateTime = c.refresh;
    // The record flag separates a missing record from one that lacks its refresh time.
    EXPECT_EQ(CollectionsEntry::ShopStillValid(c.record ? std::optional(shop) : std::nullopt, now), c.valid) << c.name;
  }
}

// The argument 3 counts the retries after the first request, so at most 1 + 3 = 4 requests go out.
// Three failures still end in "true" on the fourth, while four give "false" first and then the
// popup.
TEST(CollectionsEntry, TheFetchIsTriedFourTimesAtMostAndAnsweredOnce) {
  struct Case {
    int failuresFirst;
    int requests;
    std::vector<std::string> heard;
  } cases[] = {
      {0, 1, {"true"}},
      {3, 4, {"true"}},
      {4, 4, {"false", "popup"}},
  };
  for (const Case& c : cases) {
    int requests = 0;
    std::vector<std::string> heard;
    CollectionsEntry::FetchWithRetries(
        [&](std::function<void()> ok, std::function<void()> failed) {
          ++requests;
          // The request is counted before the comparison, so failuresFirst = 3 fails requests 1 to
          // 3 and lets the fourth through.
          if (requests <= c.failuresFirst)
            failed();
          else
            ok();
        },
        [&](bool enter) { heard.push_back(enter ? "true" : "false"); }, 3, [&] { heard.push_back("popup"); });
    EXPECT_EQ(requests, c.requests) << c.failuresFirst;
    EXPECT_EQ(heard, c.heard) << c.failuresFirst;
  }
}

TEST(TabSwitchRules, RefusalsAndTheSlideEachPagePlays) {
  // Each refusal below breaks one condition. With three tabs the valid targets are 0 to 2, so 3
  // and -1 are refused and 2 is granted.
  EXPECT_FALSE(TabSwitchRules::MayAskLock(true, 0, 1, 3)) << "while a switch animates";
  EXPECT_FALSE(TabSwitchRules::MayAskLock(false, 1, 1, 3)) << "to the shown tab";
  EXPECT_FALSE(TabSwitchRules::MayAskLock(false, 0, 3, 3)) << "past the last tab";
  EXPECT_FALSE(TabSwitchRules::MayAskLock(false, 0, -1, 3));
  EXPECT_TRUE(TabSwitchRules::MayAskLock(false, 0, 2, 3));
  // From tab 1 to tab 3: entry 2 on the old page, 0 on the new; back: 3 on the old, 1 on the new.
  EXPECT_EQ(TabSwitchRules::LerpIndex(false, TabSwitchRules::GoLeft(1, 3)), 2);
  EXPECT_EQ(TabSwitchRules::LerpIndex(true, TabSwitchRules::GoLeft(1, 3)), 0);
  EXPECT_EQ(TabSwitchRules::LerpIndex(false, TabSwitchRules::GoLeft(3, 1)), 3);
  EXPECT_EQ(TabSwitchRules::LerpIndex(true, TabSwitchRules::GoLeft(3, 1)), 1);
}

}  // namespace
}  // namespace qylvane
