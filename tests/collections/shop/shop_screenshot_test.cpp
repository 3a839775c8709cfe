// The user shop drawn at the 1080 x 1920 reference size: the regular list with one entry sold
// (collections_shop.png) and the newcomer shop over its hint (collections_shop_newcomer.png); the
// checks read the buy button, the sold cover and the refresh bar.
#include <gtest/gtest.h>

#include "collections/bio/collections_bio_tab_control.h"
#include "collections/shop/collections_shop_tab_control.h"
#include "tests/collections/collections_world.h"
#include "tests/support/screen_picture.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using namespace std::chrono;
using testing::CollectionsWorld;
using testing::ScreenPicture;

// The shop record has to be set before this is called, so that the tab builds from it. The ASSERT
// macros need a void function, and a failure returns from this helper only, not from the test that
// called it.
void Open(CollectionsWorld& w) {
  CollectionsBioTabControl::SetCardWriter([](const std::string&, const std::string&) {});
  ASSERT_TRUE(w.Enter());
  ASSERT_TRUE(w.Tap("Tab.shop"));
  // 0.8 s outlasts the tab's slide, so the picture is taken with the page at rest.
  w.world.StepFor(0.8);
}

TEST(ShopPicture, TheListWithASoldEntry) {
  CollectionsWorld w;
  ScreenPicture picture;
  ASSERT_TRUE(picture.ok());
  // Holding this item makes the third entry show as sold, which is why the cover is read at Item2
  // below.
  w.user->getItems = {{"altIllustration.lumen.1", 1}};
  UserShopInfo info;
  // The last field tells the currency: true is paid in coins, false in dots. The first three
  // entries become rows and the last two go to the group.
  info.shop = {{"illustration.lumen", 300, false},
               {"bio.bright;bio.lights", 2, true},
               {"altIllustration.lumen.1", 500, false},
               {"layout.tide", 3, true},
               {"illustration.emberline", 400, false}};
  // The refresh time is counted from the world's own clock, so the countdown in the picture does
  // not depend on the day of the run.
  info.refreshDateTime = w.world.wallClock().LocalNow() + hours(7) + minutes(12);
  CollectionsShopTabControl::SetUserShopInfo(info);
  Open(w);
  picture.Save("collections_shop.png");
  const kit::Theme& theme = kit::Theme::Game();
  EXPECT_TRUE(ScreenPicture::Near(picture.Pixel(CollectionsWorld::Find("Contents/Shop/List/Content/Item0/Buy"), 4, 4),
                                  theme.colours.accent))
      << "the buy button";
  EXPECT_TRUE(ScreenPicture::Near(picture.Pixel(CollectionsWorld::Find("Contents/Shop/List/Content/Item2"), 3, 3),
                                  theme.colours.panel, 0.65f))
      << "the sold entry under its cover";
  EXPECT_TRUE(ScreenPicture::Near(picture.Pixel(CollectionsWorld::Find("Contents/Shop/List/Content/RefreshBar"), 6, 6),
                                  theme.colours.panel))
      << "the bar";
}

TEST(ShopPicture, TheNewcomerShop) {
  CollectionsWorld w;
  ScreenPicture picture;
  ASSERT_TRUE(picture.ok());
  // One of the six newcomer entries is already held, which is below the limit, so the newcomer
  // shop still opens and one slot shows as sold.
  w.user->getItems = {{"layout.dusk", 1}};
  UserShopInfo info;
  info.newcomerShop = {
      {"illustration.fl05", 120, false}, {"illustration.fl20", 120, false},    {"layout.dusk", 2, true},
      {"layout.aurora", 2, true},        {"bio.steady;bio.sparks", 80, false}, {"bio.drifting;bio.tides", 80, false}};
  // With the feature on, the hint is shown and the regular list stays hidden, so the record needs
  // no regular entries.
  info.enableNewcomerFeature = true;
  info.refreshDateTime = w.world.wallClock().LocalNow() + hours(7);
  CollectionsShopTabControl::SetUserShopInfo(info);
  Open(w);
  picture.Save("collections_shop_newcomer.png");
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Shop/List/Content/NewcomerHint"));
  // Item0 is not held by the user, so its button keeps the colour of one that can be bought.
  EXPECT_TRUE(ScreenPicture::Near(
      picture.Pixel(CollectionsWorld::Find("Contents/Shop/List/Content/Newcomer/Slots/Item0/Buy"), 4, 4),
      kit::Theme::Game().colours.accent));
}

}  // namespace
}  // namespace qylvane
