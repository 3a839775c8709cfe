// The layouts tab in the scene: a cell per owned layout drawn as the player's own card on that layout
// and redrawn when the card changes, the large view that closes only 0.5 s after its card showed and
// offers the make-card editor to a player with an illustration, and templates that fail to load
// leaving the tab usable. The screenshots are collections_layouts.png and collections_layout_large.png.
#include <gtest/gtest.h>

#include "collections/layouts/collections_layout_tab_control.h"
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

// Runs the layouts tab in the collections scene with real card templates that load over several
// frames. LayoutWorld fills in the player's card and items before the screen is entered; Open
// switches to the tab and waits until the first two cells have their cards. The tests then change
// the card, open and close the large view, and make templates fail. Waiting on a card has to come
// before reading it or timing the close, because the large view counts its half second from the
// moment the card shows.
struct LayoutWorld : CollectionsWorld {
  explicit LayoutWorld(bool withIllustration = true) {
    // The cards are expected to show "Mara", the part before the "#".
    user->username = "Mara#2041";
    user->qylcard.avatarId = "illustration.fl05";
    user->qylcard.avatarPos = {0.5f, 0.5f, 1.2f};
    user->qylcard.bioId1 = "bio.bright.1";
    user->qylcard.bioId2 = "bio.lights.2";
    user->qylcard.layoutId = "layout.aurora";
    // The repeat of tide and the bio are there to be dropped, and "layout.nowhere" is a layout
    // whose card template does not load. Three cells result: tide, dusk, nowhere.
    user->getItems = {
        {"layout.tide", 1}, {"bio.bright.1", 1}, {"layout.dusk", 1}, {"layout.tide", 1}, {"layout.nowhere", 1}};
    // The one item that decides whether the large view offers the make-card entry.
    if (withIllustration) user->getItems.push_back({"illustration.fl05", 1});
    SaveManagement::Current().SaveBool(SaveManagement::GetNewItemKey("layout.dusk", "u-1"), true);
  }
  CollectionsLayoutTabControl& Open() {
    CollectionsControl* screen = Enter();
    EXPECT_TRUE(screen);
    EXPECT_TRUE(Tap("Tab.layout"));
    world.StepFor(0.6);
    // The layouts tab is fourth in the list; if that order changes, the cast throws std::bad_cast.
    auto& tab = dynamic_cast<CollectionsLayoutTabControl&>(*screen->collectionsTabControl->tabs()[3]);
    // Waits for two cells and no more, because the third never gets a card and waiting for it
    // would not end in success. The size check keeps the loop inside a shorter list, such as one
    // left by a failed setup.
    EXPECT_TRUE(world.StepUntil([&] {
      for (size_t i = 0; i < 2 && i < tab.items().size(); ++i)
        if (!tab.items()[i]->qylcardControl()) return false;
      return true;
    })) << "the cells' cards";
    return tab;
  }
  static constexpr const char* kGrid = "Contents/Layout/List/Content/";
  static constexpr const char* kLarge = "LargeLayouts/Large";
  // True when neither touches nor the back button are held, the state each opening, closing or
  // failed load has to return to.
  static bool Usable() { return !TouchBlocker::Blocked() && !BottomBar::BackLock().Locked(); }
};

TEST(LayoutTab, EachOwnedLayoutIsACellShowingTheOwnCardRedrawnWhenTheCardChanges) {
  LayoutWorld w;
  CollectionsLayoutTabControl& tab = w.Open();
  ASSERT_EQ(tab.items().size(), 3u) << "tide once, dusk, the missing one";
  const char* keys[] = {"layout.tide", "layout.dusk", "layout.nowhere"};
  const char* templates[] = {"qylcard.tide", "qylcard.dusk"};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tab.items()[i]->key(), keys[i]);
  for (size_t i = 0; i < 2; ++i) {
    LayoutItem& cell = *tab.items()[i];
    ASSERT_TRUE(cell.assetRef());
    // The cell loads the card template named after its layout: "layout.tide" leads to
    // "qylcard.tide".
    EXPECT_EQ(cell.assetRef()->Key(), templates[i]);
    EXPECT_EQ(cell.qylcardControl()->usernameText->text(), "Mara");
    EXPECT_EQ(cell.qylcardControl()->bioText->text(), w.user->qylcard.GetBioText());
  }
  EXPECT_FALSE(tab.items()[2]->qylcardControl()) << "a template that does not load leaves the cell empty";
  EXPECT_FALSE(tab.emptyHint->activeSelf());
  EXPECT_TRUE(CollectionsWorld::Shown(std::string(w.kGrid) + "Item1/NewDot"));

  // Kept so that the loop below can tell a real redraw from a text that merely matched already.
  const std::string before = tab.items()[0]->qylcardControl()->bioText->text();
  // No frame is stepped between this change and the checks, so the cells have to redraw as part of
  // the change itself.
  w.user->qylcard.SetInfo({}, {}, "bio.steady.1", "bio.tides.2", {}, {});
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(tab.items()[i]->qylcardControl()->bioText->text(), w.user->qylcard.GetBioText()) << i;
    EXPECT_NE(tab.items()[i]->qylcardControl()->bioText->text(), before) << i;
  }
}

TEST(LayoutTab, TheLargeViewClosesOnlyHalfASecondAfterItsCardShowedAndClearsTheDotOnOpening) {
  LayoutWorld w;
  CollectionsLayoutTabControl& tab = w.Open();
  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item1"));
  LargeLayoutItem* large = tab.largeView();
  ASSERT_TRUE(large);
  EXPECT_EQ(large->Key(), "layout.dusk");
  // While the large view is open, both its cell and the tab's controls are hidden; closing has to
  // bring the two back to full alpha, as checked at the end.
  EXPECT_FLOAT_EQ(tab.items()[1]->canvasGroup->alpha(), 0.0f);
  EXPECT_FLOAT_EQ(tab.controls->alpha(), 0.0f);
  EXPECT_FALSE(CollectionsWorld::Shown(std::string(w.kGrid) + "Item1/NewDot")) << "seen once opened";
  // The saved flag goes when the view opens, whereas the illustrations tab is checked for it after
  // closing.
  EXPECT_FALSE(SaveManagement::Current().LoadBool(SaveManagement::GetNewItemKey("layout.dusk", "u-1"), true));
  EXPECT_TRUE(large->makeCardEntry()) << "the player owns an illustration";

  // The half second starts when the card shows, so the test waits for the card first. The tap
  // after 0.3 s is then too early, and 0.3 s more makes 0.6 s, past the limit.
  ASSERT_TRUE(w.world.StepUntil([&] { return large->CurrentQylcardControl() != nullptr; }));
  EXPECT_EQ(large->CurrentQylcardControl()->usernameText->text(), "Mara");
  w.world.StepFor(0.3);
  ASSERT_TRUE(w.Tap(w.kLarge));
  EXPECT_TRUE(tab.largeView()) << "not closable before its card has shown for 0.5 s";
  w.world.StepFor(0.3);
  ASSERT_TRUE(w.Tap(w.kLarge));
  // The view is looked for one frame after the tap that closes it.
  w.world.Step();
  EXPECT_FALSE(CollectionsWorld::Find(w.kLarge));
  EXPECT_FALSE(CollectionsWorld::Find("LargeLayouts/MakeCard")) << "the entry goes with its view";
  EXPECT_FLOAT_EQ(tab.items()[1]->canvasGroup->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(tab.controls->alpha(), 1.0f);
  EXPECT_TRUE(w.Usable());
}

TEST(LayoutTab, WithoutAnIllustrationThereIsNoMakeCardEntry) {
  // Leaves out the illustration while keeping the same layouts, so the missing entry can have no
  // other cause.
  LayoutWorld w(false);
  CollectionsLayoutTabControl& tab = w.Open();
  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item0"));
  ASSERT_TRUE(tab.largeView());
  EXPECT_FALSE(tab.largeView()->makeCardEntry());
  EXPECT_FALSE(CollectionsWorld::Find("LargeLayouts/MakeCard"));
}

TEST(LayoutTab, TemplatesThatFailLeaveTheTabUsable) {
  LayoutWorld w;
  CollectionsLayoutTabControl& tab = w.Open();
  // The layout whose card template does not load: the view opens without a card and still closes.
  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item2"));
  ASSERT_TRUE(tab.largeView());
  // There is no card to wait for here, so plain time is stepped. allowHide has to become true
  // without one, or the player could not leave the view.
  w.world.StepFor(0.6);
  EXPECT_FALSE(tab.largeView()->CurrentQylcardControl());
  EXPECT_TRUE(tab.largeView()->allowHide());
  ASSERT_TRUE(w.Tap(w.kLarge));
  w.world.Step();
  EXPECT_FALSE(tab.largeView());
  EXPECT_TRUE(w.Usable());

  // The large view's own template missing: nothing opens, nothing is held.
  tab.makeLargeView = [](engine::RectTransform&) -> LargeLayoutItem* { return nullptr; };
  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item0"));
  EXPECT_FALSE(tab.largeView());
  EXPECT_TRUE(w.Usable());
  EXPECT_FLOAT_EQ(tab.controls->alpha(), 1.0f);
  EXPECT_FLOAT_EQ(tab.items()[0]->canvasGroup->alpha(), 1.0f);
  ASSERT_TRUE(w.Tap("Tab.bio")) << "the tabs still switch";
}

TEST(LayoutTab, NoLayoutsShowTheEmptyHint) {
  // Uses the plain world because LayoutWorld brings layouts of its own. The one illustration shows
  // that other items do not fill this tab.
  CollectionsWorld w;
  w.user->getItems = {{"illustration.fl05", 1}};
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(w.Tap("Tab.layout"));
  // Open is not available on this world, so the tab is fetched here by the same index.
  auto& tab = dynamic_cast<CollectionsLayoutTabControl&>(*screen->collectionsTabControl->tabs()[3]);
  EXPECT_TRUE(tab.items().empty());
  EXPECT_TRUE(tab.emptyHint->activeSelf());
  EXPECT_EQ(tab.emptyHintText->text(), MultiLanguageService::GetLocaleText("collections.layout.emptyHint"));
}

TEST(LayoutTab, Pictures) {
  LayoutWorld w;
  CollectionsLayoutTabControl& tab = w.Open();
  w.world.StepFor(0.5);
  {
    // Scoped so that the first picture is gone before the large view opens and the second is made.
    ScreenPicture picture;
    ASSERT_TRUE(picture.ok());
    picture.Save("collections_layouts.png");
    EXPECT_TRUE(ScreenPicture::Near(picture.Pixel(CollectionsWorld::Find("Tab.layout"), 6, 6),
                                    kit::Theme::Game().colours.accent));
  }
  ASSERT_TRUE(w.Tap(std::string(w.kGrid) + "Item0"));
  // largeView is tested first, so the card is not asked of a view that is not there.
  ASSERT_TRUE(w.world.StepUntil([&] { return tab.largeView() && tab.largeView()->CurrentQylcardControl(); }));
  // Gives the opened view another second to settle before the picture is taken.
  w.world.StepFor(1.0);
  ScreenPicture picture;
  ASSERT_TRUE(picture.ok());
  picture.Save("collections_layout_large.png");
}

}  // namespace
}  // namespace qylvane
