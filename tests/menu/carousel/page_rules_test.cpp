// The page rules: which players see the first two pages hidden, when a click is refused, and the
// spacing of page names.
#include "menu/carousel/page_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace qylvane::menu {
namespace {

// For batch 2 only an item for level 1008 with its flag true opens the pages: {1008, false} and
// passes of 1007 or 2001 leave them hidden. Batches 1 and 0 see them even with empty progress.
TEST(PageRulesGating, HidesTheFirstPagesForBatchTwoUntilLevel1008IsPassed) {
  struct Case {
    const char* name;
    int batch;
    std::vector<ChallengeProgressItem> progress;
    bool hidden;
  };
  const std::vector<Case> cases{
      {"batch 2 with no progress", 2, {}, true},
      {"batch 2 that passed 1008", 2, {{1007, true}, {1008, true}}, false},
      {"batch 2 that tried 1008 and failed", 2, {{1008, false}}, true},
      {"batch 2 that passed only other levels", 2, {{1007, true}, {2001, true}}, true},
      {"batch 1", 1, {}, false},
      {"no batch", 0, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PageRules::FirstPagesHidden(c.batch, c.progress), c.hidden) << c.name;
}

// A default ClickState is the accepted one, so each entry of the list changes a single field and
// shows that this field alone refuses. Note the two directions: settled and allowMove refuse when
// false, the others when true.
TEST(PageRulesClick, AnyBusyStateRefusesAClick) {
  EXPECT_FALSE(PageRules::ClickRefused({}));
  const std::vector<PageRules::ClickState> refused{
      {.dragging = true}, {.settled = false}, {.checkingEntry = true}, {.allowMove = false}, {.opLockTaken = true}};
  for (size_t i = 0; i < refused.size(); ++i) EXPECT_TRUE(PageRules::ClickRefused(refused[i])) << i;
}

TEST(PageRulesSpacing, ByThePageNamesText) {
  EXPECT_EQ(PageRules::NameSpacing("Start"), 6.0f);
  EXPECT_EQ(PageRules::NameSpacing("Collections"), 0.0f);
  EXPECT_EQ(PageRules::NameSpacing("Challenge"), 0.0f);
  EXPECT_EQ(PageRules::NameSpacing("コレクション"), -2.5f);
  EXPECT_EQ(PageRules::NameSpacing("チャレンジ"), -2.5f);
  // An empty optional is not the same as 0.0f: "Collections" is given a spacing of zero, while
  // this name is given none.
  EXPECT_EQ(PageRules::NameSpacing("スタート"), std::nullopt) << "other names keep the template's";
  EXPECT_EQ(PageRules::NameSpacing("More"), std::nullopt);
}

}  // namespace
}  // namespace qylvane::menu
