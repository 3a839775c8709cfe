/*
 * Tests the popup that presents received items as tiles, from merging the list to layout, timing
 * and touch. Merge is tried on plain lists, while Show runs on a panel in an ItemsPopupWorld,
 * where tracks unknown to the catalogue fall out before tiles are counted and built. The reveal
 * runs on world time, so the tests step the world by chosen spans before they read sizes or locks
 * or tap. The locks live on TouchBlocker and BottomBar, outside the panel, so they are checked
 * there as well as through heldLocks.
 */
#include "online/items/get_item_disp_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app/game_manager.h"
#include "core/catalogue/level.h"
#include "core/catalogue/level_control.h"
#include "core/text/multi_language_service.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "online/items/get_item_disp_template.h"
#include "tests/online/items/items_popup_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using Type = VisibleItemType;
using itemstest::ItemsPopupWorld;

// The names differ, "Art 0" to "Art n-1", so no two entries can be added together and n items ask
// for n tiles.
std::vector<VisibleItemInfo> Illustrations(int n) {
  std::vector<VisibleItemInfo> items;
  for (int i = 0; i < n; ++i) items.emplace_back(Type::Illustration, "Art " + std::to_string(i), 1);
  return items;
}

TEST(GetItemDispMerge, SumsCurrenciesAndCollectablesAndCutsTheOverflow) {
  struct Case {
    const char* name;
    std::vector<VisibleItemInfo> in;
    std::vector<VisibleItemInfo> out;
  };
  // Nine tiles are the limit. Beyond it eight items stay and the ninth tile carries the number of
  // those hidden: 12 - 8 = 4 here and 10 - 8 = 2 below. An overflow of 1 does not arise, because
  // nine items fit as they are.
  std::vector<VisibleItemInfo> twelveOut = Illustrations(8);
  twelveOut.emplace_back(Type::Overflow, "", 4);
  std::vector<VisibleItemInfo> tenOut = Illustrations(8);
  tenOut.emplace_back(Type::Overflow, "", 2);
  // A sum stays where its item first appeared: dots of 100 and 50 on either side of the coins
  // become 150 ahead of them. Equal tracks remain separate entries. An Overflow entry in the input
  // is thrown away, so a marker in the result comes from the cut alone.
  const Case cases[] = {
      {"dots and coins",
       {{Type::Dot, "Dots", 100}, {Type::Coin, "Coins", 2}, {Type::Dot, "Dots", 50}},
       {{Type::Dot, "Dots", 150}, {Type::Coin, "Coins", 2}}},
      {"layouts and bios add up, tracks and art do not",
       {{Type::Layout, "L", 1},
        {Type::Track, "a", 1},
        {Type::Layout, "L", 1},
        {Type::Track, "a", 1},
        {Type::Bio, "B", 3}},
       {{Type::Layout, "L", 2}, {Type::Track, "a", 1}, {Type::Track, "a", 1}, {Type::Bio, "B", 3}}},
      {"types above bio are dropped", {{Type::Overflow, "", 5}, {Type::Coin, "C", 1}}, {{Type::Coin, "C", 1}}},
      {"nine fit", Illustrations(9), Illustrations(9)},
      {"ten", Illustrations(10), tenOut},
      {"twelve", Illustrations(12), twelveOut},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(GetItemDispControl::Merge(c.in), c.out) << c.name;
}

TEST(GetItemDispShow, SixTilesTakeTwoRowsSevenAndMoreThree) {
  struct Case {
    int items;
    size_t tiles;
    float height;
  };
  // Six tiles fill two rows and a seventh opens the third. Ten items still give nine tiles, eight
  // items and the overflow, so the height goes no further.
  const Case cases[] = {{6, 6, GetItemDispTemplate::kTwoLineHeight},
                        {7, 7, GetItemDispTemplate::kThreeLineHeight},
                        {10, 9, GetItemDispTemplate::kThreeLineHeight}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    ItemsPopupWorld w;
    GetItemDispControl& panel = w.Panel();
    panel.Show(Illustrations(c.items), {1, 0, 0, 1}, {0, 0, 1, 1});
    w.ui.world.StepFor(0.5);
    EXPECT_EQ(panel.tiles().size(), c.tiles);
    // The hierarchy is counted too, since a stray child under contents would take up room without
    // appearing in tiles().
    EXPECT_EQ(panel.contents->children().size(), c.tiles);
    const auto size = engine::RectTransform::Of(*ItemsPopupWorld::Find(panel.gameObject(), "Panel")).sizeDelta();
    EXPECT_NEAR(size.y, c.height, 1);
  }
}

TEST(GetItemDispShow, CountsShowFromTwoForCollectablesAndAlwaysForCurrencies) {
  ItemsPopupWorld w;
  GetItemDispControl& panel = w.Panel();
  panel.Show({{Type::Coin, "Coins", 1},
              {Type::Layout, "Layout", 1},
              {Type::Bio, "Bio", 1},
              {Type::Bio, "Bio", 1},
              {Type::Track, "lumen", 1}},
             {1, 1, 1, 1}, {0.2f, 0.2f, 0.3f, 1});
  // Five items make four tiles, because the two bios merge into one with a count of 2.
  ASSERT_EQ(panel.tiles().size(), 4u);
  // Each tile becomes "name|count", with "-" for a hidden count, so one comparison covers text,
  // visibility and order.
  std::vector<std::string> shown;
  for (const auto& tile : panel.tiles())
    shown.push_back(tile->itemName->text() + "|" + (tile->count->activeSelf() ? tile->countText->text() : "-"));
  // A single coin still reads x1, while a single layout hides its count. The track is passed by
  // its id "lumen" but shown by its music name, and the cover below is again looked up by the id.
  EXPECT_EQ(shown, (std::vector<std::string>{"Coins|x1", "Layout|-", "Bio|x2", "Track\nLumen|-"}));
  EXPECT_EQ(panel.tiles()[3]->trackCoverLoader->Code(), "illustration.lumen");
  EXPECT_TRUE(panel.tiles()[3]->track->activeSelf());
}

TEST(GetItemDispShow, ATrackMissingFromTheCatalogueIsLeftOutAndLogged) {
  ItemsPopupWorld w;
  GetItemDispControl& panel = w.Panel();
  panel.Show({{Type::Track, "gone", 1}, {Type::Dot, "Dots", 5}}, {1, 1, 1, 1}, {1, 1, 1, 1});
  // The missing track comes first in the list, so the dots tile also proves that the items after
  // it are still shown.
  ASSERT_EQ(panel.tiles().size(), 1u);
  EXPECT_EQ(panel.tiles()[0]->countText->text(), "x5");
  EXPECT_TRUE(
      w.ui.world.log().Contains(engine::LogLevel::Error, "The items popup has no level 'gone': its tile is left out"));
}

TEST(GetItemDispShow, InputIsHeldUntilAQuarterSecondAfterTheHint) {
  ItemsPopupWorld w;
  GetItemDispControl& panel = w.Panel();
  // An empty list has nothing to reveal, so it must leave input free and hold no lock.
  panel.Show({}, {1, 1, 1, 1}, {1, 1, 1, 1});
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_EQ(panel.heldLocks(), 0);

  panel.Show(Illustrations(3), {1, 1, 1, 1}, {1, 1, 1, 1});
  EXPECT_TRUE(TouchBlocker::normalLock().Locked());
  EXPECT_TRUE(BottomBar::BackLock().Locked());
  // The hint starts after 0.3 + 3 x 0.08 + 0.4 = 0.94 s; the locks go 0.25 s later.
  w.ui.world.StepFor(1.1);
  // At 1.1 s the release, due at 0.94 + 0.25 = 1.19 s, is still ahead. The next step brings the
  // clock to 1.3 s, just past it, so a delay that is clearly shorter or longer fails one of the
  // two checks.
  EXPECT_TRUE(BottomBar::BackLock().Locked());
  w.ui.world.StepFor(0.2);
  EXPECT_FALSE(TouchBlocker::normalLock().Locked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
}

// A track the catalogue lacks has no tile: it is dropped before the tiles are counted, so it neither
// takes a place under the overflow nor tips the panel into three rows.
TEST(GetItemDispShow, MissingTracksAreDroppedBeforeTheTilesAreCountedAndLaidOut) {
  struct Case {
    const char* name;
    std::vector<VisibleItemInfo> items;
    size_t tiles;
    float height;
    std::string overflow;
  };
  // Puts one unknown track before the art and another after it, so that dropping is tested at both
  // ends of the list.
  auto withGone = [](int art) {
    std::vector<VisibleItemInfo> items = {{Type::Track, "gone", 1}};
    for (const VisibleItemInfo& item : Illustrations(art)) items.push_back(item);
    items.emplace_back(Type::Track, "missing", 1);
    return items;
  };
  // Counting before the drop would turn the first row into eight tiles on three lines and the
  // second into twelve items with "+4". Dropping first leaves six tiles on two lines, and ten
  // items as eight tiles and "+2".
  const Case cases[] = {
      {"six tiles and two missing tracks", withGone(6), 6, GetItemDispTemplate::kTwoLineHeight, ""},
      {"ten tiles and two missing tracks", withGone(10), 9, GetItemDispTemplate::kThreeLineHeight, "+2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemsPopupWorld w;
    GetItemDispControl& panel = w.Panel();
    panel.Show(c.items, {1, 1, 1, 1}, {1, 1, 1, 1});
    w.ui.world.StepFor(0.5);
    ASSERT_EQ(panel.tiles().size(), c.tiles);
    EXPECT_EQ(panel.tiles().back()->overflowText->gameObject().activeSelf(), !c.overflow.empty());
    if (!c.overflow.empty()) {
      EXPECT_EQ(panel.tiles().back()->overflowText->text(), c.overflow);
    }
    const auto size = engine::RectTransform::Of(*ItemsPopupWorld::Find(panel.gameObject(), "Panel")).sizeDelta();
    EXPECT_NEAR(size.y, c.height, 1);
  }
}

// Closed (and before its first showing) the panel lets every touch through to the screen below;
// shown, it takes them all, and once the hint is up a tap anywhere closes it.
TEST(GetItemDispShow, ATapClosesThePanelOnceTheHintIsUpAndAClosedPanelLetsTouchesThrough) {
  ItemsPopupWorld w;
  engine::Canvas& screen = w.ui.MakeCanvas("screen");
  // The button is 400 wide and high from (340, 760), so a tap at (540, 960) hits its centre
  // whenever the panel lets it through.
  auto& below = w.ui.PlaceImage(screen.gameObject(), "Below", {340, 760, 400, 400}).gameObject();
  int pressed = 0;
  below.AddComponent<engine::Button>().onClick().AddListener([&] { ++pressed; });
  GetItemDispControl& panel = w.Panel();
  // Press and release get a frame each, so the UI sees both phases of the tap in order.
  auto tap = [&](float x, float y) {
    w.ui.Touch(0, engine::TouchPhase::Began, x, y);
    w.ui.Step();
    w.ui.Touch(0, engine::TouchPhase::Ended, x, y);
    w.ui.Step();
  };
  w.ui.Step();
  tap(540, 960);
  EXPECT_EQ(pressed, 1) << "the panel not yet shown took the touch";
  EXPECT_FALSE(panel.Shown());

  panel.Show(Illustrations(3), {1, 1, 1, 1}, {1, 1, 1, 1});
  w.ui.world.StepFor(0.5);
  // The tiles are still popping in: a tap is held by the panel and does not close it.
  tap(540, 960);
  EXPECT_TRUE(panel.Shown());
  EXPECT_EQ(pressed, 1);
  // With the half second above this makes 1.5 s, past the 1.19 s at which the locks for three
  // tiles go.
  w.ui.world.StepFor(1.0);
  ASSERT_EQ(panel.heldLocks(), 0);
  // On a tile, on the panel or on the dimmed screen beside it: each closes.
  tap(540, 960);
  EXPECT_FALSE(panel.Shown());
  // The closing tap is used up by the panel: the button lies right under it and must not count a
  // press.
  EXPECT_EQ(pressed, 1);
  tap(540, 960);
  EXPECT_EQ(pressed, 2) << "the closed panel took the touch";

  panel.Show(Illustrations(1), {1, 1, 1, 1}, {1, 1, 1, 1});
  // One tile needs 0.3 + 0.08 + 0.4 + 0.25 = 1.03 s until its locks go. The tap at (40, 40) then
  // lands beside the button, so the press count stays at 2 whether or not the touch passes
  // through.
  w.ui.world.StepFor(1.5);
  tap(40, 40);
  EXPECT_FALSE(panel.Shown());
  EXPECT_EQ(pressed, 2);
}

}  // namespace
}  // namespace qylvane
