// The illustrations tab in the scene: owned thumbnails then the goods still for sale, the large view
// that closes only after its first half second, the unlock button's price (none for a good without
// costs), a failed purchase and a missing template that leave the screen usable. The screenshots are
// collections_illustrations.png and collections_illustration_large.png.
#include <gtest/gtest.h>

#include "collections/illustrations/collections_illustration_tab_control.h"
#include "core/save/save_management.h"
#include "tests/collections/collections_world.h"
#include "tests/support/screen_picture.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/theme.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane {
namespace {

using testing::CollectionsWorld;
using testing::ScreenPicture;

// Runs the illustrations tab inside the collections scene, tapping nodes by path and reading back
// what is shown. IllustrationWorld gives the player two illustrations and three goods, built by
// Good, before the screen is entered; Open then enters it, switches to the tab and steps time so
// that the cells can be used. The tests follow a tap from grid cell to large view and back, and
// check each time that touches and the back button are free again. Timing matters: a large view
// ignores taps until its first half second has passed.
QylvaneProductInfo Good(int32_t id, std::string content, std::vector<PurchaseCosts> costs) {
  QylvaneProductInfo p;
  p.id = id;
  p.content = std::move(content);
  p.costs = std::move(costs);
  p.onSalePercent = 1;
  p.getLimit = -1;
  return p;
}

// The player's state is set in the constructor, before Open builds the tab from it. The grid then
// has four cells: Item0 and Item1 are owned, Item2 costs 300 coins and Item3 has no costs.
struct IllustrationWorld : CollectionsWorld {
  IllustrationWorld() {
    user->getItems = {{"illustration.fl05", 1}, {"illustration.fl07", 1}};
    user->getProducts = {{4,
                          {Good(21, "illustration.fl20", {{"coin", 300}}), Good(22, "illustration.fl21", {}),
                           Good(23, "illustration.fl05", {{"coin", 10}})}}};
    // Marks fl07 as new for user "u-1", which puts the dot on Item1. The key joins item and user,
    // so the check that reads it back has to use the same pair.
    SaveManagement::Current().SaveBool(SaveManagement::GetNewItemKey("illustration.fl07", "u-1"), true);
  }
  // Uses EXPECT because the fatal ASSERT macros work only in functions returning void, and this
  // one returns the tab.
  CollectionsIllustrationTabControl& Open() {
    CollectionsControl* screen = Enter();
    EXPECT_TRUE(screen);
    EXPECT_TRUE(Tap("Tab.illustration"));
    world.StepFor(0.6);
    // The illustrations tab is the third in the list. The cast to a reference throws std::bad_cast
    // if the tabs are reordered, so a wrong tab cannot pass unnoticed.
    return dynamic_cast<CollectionsIllustrationTabControl&>(*screen->collectionsTabControl->tabs()[2]);
  }
  // Ends in a slash so that a cell name can be appended directly; kLarge has none because the view
  // itself is tapped too, so its children are written as "/Title" or "/Unlock".
  static constexpr const char* kGrid = "Contents/Illustration/List/Content/";
  static constexpr const char* kLarge = "LargeIllustrations/Large";
  // True when neither the touch blocker nor the back lock is held, that is, when opening, closing
  // or a purchase has given back what it took.
  bool Usable() const { return !TouchBlocker::Blocked() && !BottomBar::BackLock().Locked(); }
};

TEST(IllustrationTab, ThumbnailsAndTheLargeViewsTimeline) {
  IllustrationWorld w;
  CollectionsIllustrationTabControl& tab = w.Open();
  ASSERT_EQ(tab.items().size(), 4u) << "two owned, two for sale; the owned good listed once";
  const char* keys[] = {"illustration.fl05", "illustration.fl07", "illustration.fl20", "illustration.fl21"};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(tab.items()[i]->key(), keys[i]);
    // Cells 0 and 1 are owned and show no lock; 2 and 3 are for sale and do.
    EXPECT_EQ(CollectionsWorld::Shown(std::string(w.kGrid) + "Item" + std::to_string(i) + "/Lock"), i >= 2) << i;
  }
  EXPECT_TRUE(CollectionsWorld::Shown(std::string(w.kGrid) + "Item1/NewDot"));

  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item1"));
  ASSERT_TRUE(tab.largeView());
  EXPECT_EQ(tab.largeView()->SongId(), "fl07");
  // An owned illustration shows its title and no unlock button; the next test expects the reverse
  // for one on sale.
  EXPECT_TRUE(CollectionsWorld::Shown(std::string(w.kLarge) + "/Title"));
  EXPECT_FALSE(CollectionsWorld::Shown(std::string(w.kLarge) + "/Unlock"));
  // The tap itself lands, and the view is what ignores it, so Tap returns true although nothing
  // closes.
  ASSERT_TRUE(w.Tap(w.kLarge));
  EXPECT_TRUE(CollectionsWorld::Find(w.kLarge)) << "not closable in its first half second";
  w.world.StepFor(0.5);
  ASSERT_TRUE(w.Tap(w.kLarge));
  // The closed view is looked for after one more frame, not in the same frame as the tap.
  w.world.Step();
  EXPECT_FALSE(CollectionsWorld::Find(w.kLarge));
  EXPECT_FALSE(CollectionsWorld::Shown(std::string(w.kGrid) + "Item1/NewDot")) << "seen once closed";
  // The saved flag is checked besides the dot, so the illustration does not count as new again on
  // the next visit.
  EXPECT_FALSE(SaveManagement::Current().LoadBool(SaveManagement::GetNewItemKey("illustration.fl07", "u-1"), true));
  // The thumbnail that was opened has to be fully visible again once its large view is gone.
  EXPECT_FLOAT_EQ(tab.items()[1]->canvasGroup->alpha(), 1.0f);
  EXPECT_TRUE(w.Usable());
}

TEST(IllustrationTab, UnlockButtonShowsThePriceAndAFailedPurchaseLeavesTheViewUsable) {
  IllustrationWorld w;
  CollectionsIllustrationTabControl& tab = w.Open();
  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item2"));
  ASSERT_TRUE(tab.largeView());
  EXPECT_TRUE(CollectionsWorld::Shown(std::string(w.kLarge) + "/Unlock"));
  EXPECT_EQ(CollectionsWorld::TextAt(std::string(w.kLarge) + "/Unlock/Price"), "300");
  EXPECT_TRUE(CollectionsWorld::Shown(std::string(w.kLarge) + "/Unlock/Coin"));
  EXPECT_FALSE(CollectionsWorld::Shown(std::string(w.kLarge) + "/Unlock/Dot"));
  EXPECT_FALSE(CollectionsWorld::Shown(std::string(w.kLarge) + "/Title"));
  // Lets the view's first half second pass, both for the picture and so that the later tap can
  // close it.
  w.world.StepFor(0.6);
  {
    // The inner block ends the picture's life before the test taps and steps on.
    ScreenPicture picture;
    ASSERT_TRUE(picture.ok());
    picture.Save("collections_illustration_large.png");
  }
  // The player has no coins: the purchase is refused and gives back what it held.
  ASSERT_TRUE(w.Tap(std::string(w.kLarge) + "/Unlock"));
  w.world.StepFor(0.2);
  EXPECT_TRUE(w.Usable());
  // The refused purchase must not unlock anything: the view still treats the illustration as
  // locked.
  EXPECT_TRUE(tab.largeView()->locked());
  ASSERT_TRUE(w.Tap(w.kLarge));
  w.world.Step();
  EXPECT_FALSE(CollectionsWorld::Find(w.kLarge)) << "still closable";

  // A good without costs shows no unlock button.
  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item3"));
  EXPECT_FALSE(CollectionsWorld::Shown(std::string(w.kLarge) + "/Unlock"));
}

TEST(IllustrationTab, AMissingLargeViewTemplateLeavesTheTabUsable) {
  IllustrationWorld w;
  CollectionsIllustrationTabControl& tab = w.Open();
  // Replaced after Open and before the tap, so the tap is the first thing to meet a factory that
  // returns no view.
  tab.makeLargeView = [](engine::RectTransform&) -> LargeIllustrationItem* { return nullptr; };
  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item0"));
  EXPECT_FALSE(tab.largeView());
  EXPECT_TRUE(w.Usable());
  // With no large view there is nothing to close, so a grid or thumbnail left faded out would
  // never be brought back.
  EXPECT_FLOAT_EQ(tab.controls->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(tab.items()[0]->canvasGroup->alpha(), 1.0f);
  ASSERT_TRUE(w.Tap("Tab.bio")) << "the tabs still switch";
}

TEST(IllustrationTab, Picture) {
  IllustrationWorld w;
  w.Open();
  ScreenPicture picture;
  ASSERT_TRUE(picture.ok());
  picture.Save("collections_illustrations.png");
  // Samples a pixel near the edge of the selected tab's button, so the test checks the drawing as
  // well as saving it.
  EXPECT_TRUE(ScreenPicture::Near(picture.Pixel(CollectionsWorld::Find("Tab.illustration"), 6, 6),
                                  kit::Theme::Game().colours.accent));
}

}  // namespace
}  // namespace qylvane
