// The card holder's pages: month groups newest first on the all-cards page, set pages in set order
// with numbered placeholders when the set asks for them.
#include "cards/holder/holder_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/test_world.h"

namespace qylvane {
namespace {

// Builds an owned card whose name is its id plus "#42", which keeps it apart from a placeholder's
// "001#". The name is made from `card.userId` because `id` has been moved from by then.
OwnQylcardInfo Card(std::string id, std::string time, int32_t serial = 1) {
  OwnQylcardInfo card;
  card.cardSerial = serial;
  card.userId = std::move(id);
  card.userName = card.userId + "#42";
  card.exchangeTime = std::move(time);
  card.qylcard.layoutId = "layout.dusk";
  return card;
}

// Flattens entries to strings, so one comparison checks order, grouping and which cards may open
// large.
std::vector<std::string> Shown(const std::vector<HolderPages::Entry>& entries) {
  std::vector<std::string> shown;
  for (const auto& e : entries)
    shown.push_back(e.isHeader ? "[" + e.header + "]" : e.card.userName + (e.allowLarge ? "" : " (fixed)"));
  return shown;
}

// With the clock 9 hours ahead of UTC, "dec" at 16:30Z on 31 December falls on 1 January and joins
// that month. The two cards of equal time keep their order in the input, and "lost", whose time
// cannot be read, goes last under the final header without one of its own.
TEST(HolderPages, TheAllCardsPageGroupsByLocalMonthNewestFirst) {
  engine::testing::TestWorld world;
  world.wallClock().SetUtcOffset(std::chrono::hours(9));
  const std::vector<OwnQylcardInfo> owned = {
      Card("jan", "2026-01-20 10:00:00"),       Card("dec", "2025-12-31T16:30:00Z"),  // 1 January 01:30 local
      Card("mar.early", "2026-03-02 08:00:00"), Card("mar.late", "2026-03-28 08:00:00"),
      Card("old", "2025-12-01 00:00:00"),       Card("lost", "sometime"),
      Card("mar.same", "2026-03-28 08:00:00")};
  EXPECT_EQ(Shown(HolderPages::AllCards(owned)),
            (std::vector<std::string>{"[2026 / 03]", "mar.late#42", "mar.same#42", "mar.early#42", "[2026 / 01]",
                                      "jan#42", "dec#42", "[2025 / 12]", "old#42", "lost#42"}));
}

TEST(HolderPages, ASetPageShowsItsCardsInSetOrderWithPlaceholdersOnlyWhenAsked) {
  engine::testing::TestWorld world;
  StaticCardsSet set;
  set.cards = {"s.1", "s.2", "s.3", "s.4", "s.5"};
  // The owned cards come in the order 4, 2, yet the page follows the set. "other" is not in the
  // set and must not appear.
  const std::vector<OwnQylcardInfo> owned = {Card("s.4", "2026-02-01 00:00:00", -1),
                                             Card("s.2", "2026-01-01 00:00:00", -1),
                                             Card("other", "2026-01-01 00:00:00")};
  set.showPlaceholder = true;
  const auto page = HolderPages::SetPage(set, owned);
  EXPECT_EQ(Shown(page),
            (std::vector<std::string>{"001# (fixed)", "s.2#42", "003# (fixed)", "s.4#42", "005# (fixed)"}));
  EXPECT_EQ(TextOf(page[0].card.qylcard.layoutId), "layout.StaticPlaceholder");
  // A placeholder keeps the id of the card it stands for: index 2 is the third position, so "s.3".
  EXPECT_EQ(page[2].card.cardSerial, -1);
  EXPECT_EQ(page[2].card.userId, "s.3");
  // Without placeholders the gaps close up and only the owned cards remain, still in set order.
  set.showPlaceholder = false;
  EXPECT_EQ(Shown(HolderPages::SetPage(set, owned)), (std::vector<std::string>{"s.2#42", "s.4#42"}));
}

}  // namespace
}  // namespace qylvane
