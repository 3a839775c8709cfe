// The achievements and bio titles pages in the scene: rows from the record (one per id), dates and dots,
// the dots of seen rows cleared when the tab goes to the back and only those, a header's update
// rebuilding each open page once, and the bio titles' picking, saving and default write.
#include <gtest/gtest.h>

#include "collections/achievement/collections_achievement_tab_control.h"
#include "collections/bio/collections_bio_tab_control.h"
#include "core/save/save_management.h"
#include "engine/ui/scroll_rect.h"
#include "tests/collections/collections_world.h"

namespace qylvane {
namespace {

using testing::CollectionsWorld;

// Relies on the order of the tabs: achievements at 0, bio titles at 1. The cast to a reference
// throws if another page sits there, so a changed order fails at once.
CollectionsAchievementTabControl& AchievementTab(CollectionsControl& screen) {
  return dynamic_cast<CollectionsAchievementTabControl&>(*screen.collectionsTabControl->tabs()[0]);
}
CollectionsBioTabControl& BioTab(CollectionsControl& screen) {
  return dynamic_cast<CollectionsBioTabControl&>(*screen.collectionsTabControl->tabs()[1]);
}

TEST(AchievementTab, NoAchievementsShowTheEmptyHint) {
  CollectionsWorld w;
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Achievement/EmptyHint"));
  EXPECT_EQ(CollectionsWorld::TextAt("Contents/Achievement/EmptyHint"), "No achievements yet");
  EXPECT_TRUE(AchievementTab(*screen).rows().empty());
}

TEST(AchievementTab, RowsShowTheRecordOnceEachAndOnlySeenDotsClearAndStayCleared) {
  CollectionsWorld w;
  SaveManagement& save = SaveManagement::Current();
  // Ten achievements: the list shows the first few; the last ones lie below its end.
  for (int i = 0; i < 10; ++i) {
    // The first id is one the English table has a name and a title for, which the Row0 checks
    // need. The others, a1 to a9, only fill the list.
    const std::string id = i == 0 ? "firstClear" : "a" + std::to_string(i);
    w.user->getOwnAchievements.push_back({id, "2024-03-04T16:30:00Z"});
    // The new mark is saved per item and per player, so the key needs the id of the user the world
    // signed in.
    save.SaveBool(SaveManagement::GetNewItemKey(id, "u-1"), true);
  }
  // A second entry for an id already listed. The first entry wins, so Row0 shows a real date and
  // not "again".
  w.user->getOwnAchievements.push_back({"firstClear", "again"});
  // Set before the scene is entered, so the rows are built with it: 16:30 UTC on 4 March is 01:30
  // on 5 March at nine hours ahead.
  w.world.wallClock().SetUtcOffset(std::chrono::hours(9));
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  CollectionsAchievementTabControl& tab = AchievementTab(*screen);
  ASSERT_EQ(tab.rows().size(), 10u) << "one row per id";
  EXPECT_EQ(CollectionsWorld::TextAt("Contents/Achievement/List/Content/Row0/Name"), "First Clear");
  EXPECT_EQ(CollectionsWorld::TextAt("Contents/Achievement/List/Content/Row0/Title2"), "Finisher");
  EXPECT_EQ(CollectionsWorld::TextAt("Contents/Achievement/List/Content/Row0/Date"), "Achieved on 2024.3.5");
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Achievement/List/Content/Row0/NewDot"));
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Achievement/List/Content/Row9/NewDot"));

  // Leaving the tab is what clears the marks, and only for the rows in view at that time.
  ASSERT_TRUE(w.Tap("Tab.bio"));
  // The default passed to LoadBool is the opposite of the value expected, here and below, so a key
  // missing from the save cannot pass the check.
  EXPECT_FALSE(save.LoadBool(SaveManagement::GetNewItemKey("firstClear", "u-1"), true)) << "seen";
  EXPECT_FALSE(CollectionsWorld::Shown("Contents/Achievement/List/Content/Row0/NewDot"));
  EXPECT_TRUE(save.LoadBool(SaveManagement::GetNewItemKey("a9", "u-1"), false)) << "never in view";
  // This also shows that the page behind is still active in the hierarchy, so Row0's missing dot
  // above is the dot's own state and not that of a hidden page.
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Achievement/List/Content/Row9/NewDot"));

  // Scrolled to the end, the rest are seen too; they clear as the tab goes to the back again.
  w.world.StepFor(CollectionsTabControl::kLerpSeconds);
  // Coming back clears nothing by itself. The list has to be scrolled and the tab left once more
  // before the last rows count as seen.
  ASSERT_TRUE(w.Tap("Tab.achievement"));
  w.world.StepFor(CollectionsTabControl::kLerpSeconds);
  tab.scrollRect->SetVerticalNormalizedPosition(0);
  w.world.Step();
  ASSERT_TRUE(w.Tap("Tab.bio"));
  EXPECT_FALSE(save.LoadBool(SaveManagement::GetNewItemKey("a9", "u-1"), true));
  // Rebuilds the rows from the saved marks, so a dot that had only been hidden on the old row
  // would come back here.
  tab.Reload();
  for (const auto& row : tab.rows()) EXPECT_FALSE(row->hintDotKey().has_value()) << "cleared for good";
}

TEST(AchievementTab, AnUpdateRebuildsEachOpenPageOnce) {
  CollectionsWorld w;
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  CollectionsAchievementTabControl& tab = AchievementTab(*screen);
  // Entering the scene has already built the page, so the test counts from the present number and
  // not from zero.
  const int before = tab.reloads();
  w.user->getOwnAchievements.push_back({"firstFullCombo", "2026-12-27 09:00:00"});
  w.user->getOwnAchievements.push_back({"firstClear", "2026-12-27 09:00:00"});
  // One call after two additions: each page must rebuild once per update, not once per
  // achievement.
  CollectionsAchievementTabControl::OnAchievementUpdated();
  EXPECT_EQ(tab.reloads(), before + 1);
  EXPECT_EQ(tab.rows().size(), 2u);
  // Each achievement gives one title on each side and the player has no bio items, so two
  // achievements make two rows.
  EXPECT_EQ(BioTab(*screen).rows().size(), 2u) << "the bio page rebuilt too";
  // Leaves the scene so that the update below finds no page. That call has no result to check; it
  // only has to return without reaching a page that has gone.
  ASSERT_TRUE(w.Tap("Back"));
  w.world.StepFor(1);
  CollectionsAchievementTabControl::OnAchievementUpdated();  // no page is open: nothing to run
}

TEST(BioTab, TitlesArePickedSavedAndTheDefaultsWrittenOnce) {
  CollectionsWorld w;
  std::vector<std::pair<std::string, std::string>> writes;
  // The writer records each write and also puts the titles on the player's card. Without that, the
  // later Reload would find the old card and write again.
  CollectionsBioTabControl::SetCardWriter([&](const std::string& a, const std::string& b) {
    writes.emplace_back(a, b);
    w.user->qylcard.bioId1 = a;
    w.user->qylcard.bioId2 = b;
  });
  w.user->getOwnAchievements = {{"firstClear", ""}, {"firstFullCombo", ""}};
  // The ending picks the side: bright goes left, lights and tides go right. With a title from each
  // of the two achievements on both sides, left has 3 and right has 4, and the longer side sets
  // the 4 rows.
  w.user->getItems = {{"bio.bright.1", 1}, {"bio.lights.2", 1}, {"bio.tides.2", 1}};
  SaveManagement::Current().SaveBool(SaveManagement::GetNewItemKey("bio.tides.2", "u-1"), true);
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  CollectionsBioTabControl& tab = BioTab(*screen);
  ASSERT_EQ(tab.rows().size(), 4u);
  EXPECT_EQ(writes,
            (std::vector<std::pair<std::string, std::string>>{{"ach.[firstClear].title1", "ach.[firstClear].title2"}}))
      << "a card without titles takes the first pair, once";
  EXPECT_EQ(CollectionsWorld::TextAt("Contents/Bio/BottomBar/Count"), "Titles: 4");
  EXPECT_EQ(CollectionsWorld::TextAt("Contents/Bio/List/Content/Row2/Left/Title"), "Bright");
  EXPECT_EQ(CollectionsWorld::TextAt("Contents/Bio/List/Content/Row3/Left/Title"), "");
  // The saved cell has this look, and the check is repeated after saving, when another cell has
  // become the saved one.
  EXPECT_EQ(tab.setBio1()->Look(), 2);

  ASSERT_TRUE(w.Tap("Tab.bio"));
  w.world.StepFor(CollectionsTabControl::kLerpSeconds);
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Bio/List/Content/Row3/NewDot"));
  // Row3's left cell is empty, as the left side ends at Row2. Tapping it must neither move the
  // selection nor clear the dot that belongs to the title on the right.
  ASSERT_TRUE(w.Tap("Contents/Bio/List/Content/Row3/Left"));
  EXPECT_EQ(tab.selectedBio1(), tab.setBio1()) << "an empty cell cannot be picked";
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Bio/List/Content/Row3/NewDot"));
  ASSERT_TRUE(w.Tap("Contents/Bio/List/Content/Row3/Right"));
  EXPECT_FALSE(CollectionsWorld::Shown("Contents/Bio/List/Content/Row3/NewDot")) << "the first click clears it";
  EXPECT_EQ(tab.selectedBio2()->Key(), "bio.tides.2");
  // Save is enabled only while the selection differs from the saved pair, so picking the saved
  // cell again disables it.
  EXPECT_TRUE(tab.setBioButton->interactable());
  ASSERT_TRUE(w.Tap("Contents/Bio/List/Content/Row0/Right"));
  EXPECT_FALSE(tab.setBioButton->interactable()) << "back to the saved cell";
  // Both sides are changed before saving, so the write must carry the two new titles together and
  // each in its own place.
  ASSERT_TRUE(w.Tap("Contents/Bio/List/Content/Row2/Left"));
  ASSERT_TRUE(w.Tap("Contents/Bio/List/Content/Row1/Right"));
  ASSERT_TRUE(w.Tap("Contents/Bio/BottomBar/Save"));
  EXPECT_EQ(writes.back(), (std::pair<std::string, std::string>{"bio.bright.1", "ach.[firstFullCombo].title2"}));
  EXPECT_EQ(tab.setBio1()->Look(), 2);
  EXPECT_FALSE(tab.setBioButton->interactable());
  tab.Reload();
  // The two writes are the default pair on entering and the one made by the save button.
  EXPECT_EQ(writes.size(), 2u) << "a card whose titles are listed is not written again";

  // With neither achievements nor bio items both sides are empty, so the saved and picked cells
  // must be let go along with their rows.
  w.user->getOwnAchievements.clear();
  w.user->getItems.clear();
  tab.Reload();
  EXPECT_EQ(tab.setBio1(), nullptr) << "nothing stays picked once the rows have gone";
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Bio/EmptyHint"));
  EXPECT_FALSE(CollectionsWorld::Shown("Contents/Bio/BottomBar"));
}

}  // namespace
}  // namespace qylvane
