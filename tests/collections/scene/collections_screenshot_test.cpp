// The collections scene drawn at the 1080 x 1920 reference size, saved as build/<preset>/screenshots/
// collections_achievements.png and collections_bio.png; the checks read the current tab button, a
// row's new-item dot and the saved title's cell.
#include <gtest/gtest.h>

#include "collections/bio/collections_bio_tab_control.h"
#include "core/save/save_management.h"
#include "tests/collections/collections_world.h"
#include "tests/support/screen_picture.h"
#include "ui/kit/theme.h"

namespace qylvane {
namespace {

using testing::CollectionsWorld;
using testing::ScreenPicture;

TEST(CollectionsPicture, TheAchievementsAndTheBioTitles) {
  CollectionsWorld w;
  ScreenPicture picture;
  ASSERT_TRUE(picture.ok());
  // The card's two title ids are written straight into the test user, so a change of title needs
  // no request.
  CollectionsBioTabControl::SetCardWriter([&w](const std::string& a, const std::string& b) {
    w.user->qylcard.bioId1 = a;
    w.user->qylcard.bioId2 = b;
  });
  // The dates come in two forms, year first and month first, and both have to be accepted for the
  // rows to appear. The third entry is the one flagged as new below, and its dot is looked for in
  // Row2.
  w.user->getOwnAchievements = {{"firstClear", "2026-12-20 18:00:00"},
                                {"firstFullCombo", "2026-12-24 20:15:00"},
                                {"achievement.graduate", "12/26/2026 10:00:00"}};
  w.user->getItems = {{"bio.bright.1", 1}, {"bio.lights.2", 1}, {"bio.tides.2", 1}};
  // Both flags are stored before the scene is entered. The key is made from the item id and the
  // user id, so "u-1" has to match the test user.
  SaveManagement::Current().SaveBool(SaveManagement::GetNewItemKey("achievement.graduate", "u-1"), true);
  SaveManagement::Current().SaveBool(SaveManagement::GetNewItemKey("bio.tides.2", "u-1"), true);
  ASSERT_TRUE(w.Enter());
  const kit::Theme& theme = kit::Theme::Game();
  // The node is looked up again on each call, so a read after the tab switch meets the scene as it
  // then stands.
  const auto at = [&](const std::string& path, float dx, float dy) {
    return picture.Pixel(CollectionsWorld::Find(path), dx, dy);
  };

  picture.Save("collections_achievements.png");
  EXPECT_TRUE(ScreenPicture::Near(at("Tab.achievement", 6, 6), theme.colours.accent)) << "the current tab's button";
  EXPECT_TRUE(ScreenPicture::Near(at("Contents/Achievement/List/Content/Row2/NewDot", 15, 15), theme.colours.danger))
      << "the new achievement's dot";

  ASSERT_TRUE(w.Tap("Tab.bio"));
  // 0.6 s outlasts the half-second slide, so the page is at rest when it is drawn.
  w.world.StepFor(0.6);
  picture.Save("collections_bio.png");
  EXPECT_TRUE(ScreenPicture::Near(at("Tab.bio", 6, 6), theme.colours.accent));
  EXPECT_TRUE(ScreenPicture::Near(at("Contents/Bio/List/Content/Row0/Left", 6, 6), theme.colours.goldCore))
      << "the saved title";
}

}  // namespace
}  // namespace qylvane
