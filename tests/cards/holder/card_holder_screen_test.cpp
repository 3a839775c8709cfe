// The card holder opened from the own card, tapped by path: its pages (months, the sets with and
// without placeholders), the large card, the tab change, the 90 s freshness of the owned list, and the
// input locks back to 0 at the end of every path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/holder/card_holder_control.h"
#include "cards/holder/card_holder_template.h"
#include "cards/holder/large_player_card_item.h"
#include "cards/holder/player_card_item.h"
#include "cards/holder/static_qylcard_tag.h"
#include "engine/core/templates.h"
#include "tests/cards/cards_world.h"

namespace qylvane {
namespace {

using testing::CardsWorld;

// Holds the all-cards page's month headers and cards side by side. Adding "/CardHolder.Item"
// reaches the first card among them, Lantern Keeper.
constexpr const char* kAllCards = "CardHolder/Pages/All/Viewport/Scroll/Cards";

// The fixture starts with owned cards but no open holder. `bar` and `holder` are borrowed pointers
// that stay null until Open has run, so each test calls Open first.
struct CardHolder : ::testing::Test {
  CardsWorld w;
  PlayerBarControl* bar = nullptr;
  CardHolderControl* holder = nullptr;
  int syncs = 0;

  // The cards and the seen tutorial must be in place before the bar is made. The sync hook only
  // counts calls and reports nothing back, so a test that needs a finished sync calls CardSynced
  // itself.
  CardHolder() {
    w.GiveOwnedCards();
    CardsWorld::TutorialSeen();
    CardHolderControl::SetOwnCardsSync([this] { ++syncs; });
  }

  // Goes the player's way: a tap on the bar shows the own card, and a tap on its button makes the
  // holder. It returns void because the ASSERT macros leave the function with a plain return.
  void Open() {
    bar = engine::Instantiate(PlayerBarTemplate::kKey)->GetComponent<PlayerBarControl>();
    w.world.Step();
    ASSERT_TRUE(w.Tap("PlayerBar/Bar"));
    // Input is locked while the card opens, so the next tap has to wait for the count to reach 0.
    // The bound turns a lock that is not given back into a failure instead of an endless wait.
    ASSERT_TRUE(w.world.StepUntil([] { return CardsWorld::TouchCount() == 0; }, 400));
    EXPECT_EQ(bar->cardHolderButtonCanvas->alpha(), 1);
    EXPECT_EQ(bar->hintDotCanvas->alpha(), 1) << "serial 12 is above the read mark 10";
    ASSERT_TRUE(w.Tap("PlayerBar/CardLayer/Target/CardHolderButton"));
    holder = CardHolderControl::Instance();
    ASSERT_TRUE(holder);
    ASSERT_TRUE(w.world.StepUntil([] { return CardsWorld::TouchCount() == 0; }, 600));
  }

  // Turns a page into strings in child order: a card by its user name, a header in brackets, and
  // "(fixed)" after a card that may not open large. A missing page gives "<no page>", so the
  // comparison fails readably instead of reading through null.
  static std::vector<std::string> Page(const std::string& path) {
    std::vector<std::string> shown;
    engine::GameObject* cards = CardsWorld::Find(path);
    if (!cards) return {"<no page>"};
    for (engine::GameObject* child : cards->children()) {
      // The card check comes first because the text search below also looks into children and
      // could take a card's own text for a header.
      if (auto* item = child->GetComponent<PlayerCardItem>()) {
        const QylcardControl* view = item->view();
        shown.push_back((view ? view->usernameText->text() : "<not loaded>") +
                        (item->allowShowLargeImage() ? "" : " (fixed)"));
      } else if (auto* text = child->GetComponentInChildren<engine::Text>()) {
        shown.push_back("[" + text->text() + "]");
      }
    }
    return shown;
  }
};

TEST_F(CardHolder, TheAllCardsPageGroupsByMonthAndTheSetPagesFollowTheCatalogue) {
  Open();
  EXPECT_EQ(Page(kAllCards), (std::vector<std::string>{"[2026 / 03]", "Lantern Keeper", "Ivo", "Lena", "[2026 / 01]",
                                                       "Oskar", "[2025 / 12]", "Pia"}));
  EXPECT_EQ(w.user->ownQylcards.readed, 10) << "offline: the read mark waits for the server";
  // Tab 0 is the all-cards page and the sets follow, so button Set0 belongs to tab 1 and Set1 to
  // tab 2. Set2 has no tab left and stays inactive.
  ASSERT_EQ(holder->tabs().size(), 3u);
  EXPECT_EQ(CardsWorld::Find("CardHolder/TopBar/Tabs/Set0/Label")->GetComponent<engine::Text>()->text(), "Festival");
  EXPECT_TRUE(CardsWorld::Find("CardHolder/TopBar/Tabs/Set1")->activeSelf());
  EXPECT_FALSE(CardsWorld::Find("CardHolder/TopBar/Tabs/Set2")->activeSelf());
  EXPECT_EQ(holder->buttonState(0), 3);
  EXPECT_EQ(holder->buttonState(1), 2);

  ASSERT_TRUE(w.Tap("CardHolder/TopBar/Tabs/Set0"));
  EXPECT_EQ(holder->currentTabIndex(), 1);
  EXPECT_EQ(holder->buttonState(1), 1);
  EXPECT_EQ(holder->buttonState(0), 0);
  // Longer than the 0.5 s for which a tab change holds the input, so the lock must be gone by the
  // check below.
  w.world.StepFor(0.6);
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  const std::string festival = holder->tabs()[1]->gameObject().name() + "/Viewport/Scroll/Cards";
  // Placeholders carry their position in the set, counted from 1. Lantern Keeper is the second
  // card of the set and stands where "002" would be.
  EXPECT_EQ(Page("CardHolder/Pages/" + festival),
            (std::vector<std::string>{"001 (fixed)", "Lantern Keeper", "003 (fixed)", "004 (fixed)"}));
  EXPECT_TRUE(holder->tabs()[2]->contentTransform->gameObject().children().empty())
      << "the partners' set owns none and shows no placeholders";
  // A placeholder does not open large.
  engine::GameObject* placeholder = CardsWorld::Find("CardHolder/Pages/" + festival)->children()[0];
  // Called directly rather than tapped, so the refusal has to come from the item itself. Child 0
  // is the placeholder "001".
  placeholder->GetComponent<PlayerCardItem>()->ShowLargeImage();
  EXPECT_FALSE(PlayerCardItem::showingLargeImage());
}

// Follows one large card through its life: opened, guarded against a second one, held open at
// first, then sent back with the list item and the input locks restored.
TEST_F(CardHolder, ACardOpensLargeOneAtATimeAndGoesBackToItsPlace) {
  Open();
  ASSERT_TRUE(w.Tap(std::string(kAllCards) + "/CardHolder.Item"));
  ASSERT_TRUE(PlayerCardItem::showingLargeImage());
  auto* large =
      CardsWorld::Find("CardHolder/Pages/All/Large/CardHolder.LargeCard")->GetComponent<LargePlayerCardItem>();
  ASSERT_TRUE(large);
  EXPECT_FLOAT_EQ(large->GetRelScale(), 1.0f) << "1080 x 1920 at scale factor 1";
  EXPECT_EQ(large->openSize(), (engine::Vector2{LargePlayerCardItem::kOpenWidth, LargePlayerCardItem::kOpenHeight}));
  // A second card while one is open: ignored.
  engine::GameObject* second = CardsWorld::Find(kAllCards)->children()[2];
  // On this page child 0 is the month header and child 1 the card already open, so child 2 is a
  // different card, Ivo.
  second->GetComponent<PlayerCardItem>()->ShowLargeImage();
  // Counts the large cards that really exist, since `showingLargeImage` would be true for one as
  // well as for two.
  int open = 0;
  for (engine::GameObject* child : CardsWorld::Find("CardHolder/Pages/All/Large")->children())
    if (child->GetComponent<LargePlayerCardItem>()) ++open;
  EXPECT_EQ(open, 1);
  // Too early to close; after 0.5 s a tap sends it back.
  large->HideLargeImage();
  EXPECT_FALSE(large->allowHide());
  ASSERT_TRUE(w.world.StepUntil([&] { return large->allowHide(); }, 200));
  // Must hold before the wait below, whose condition reads through this pointer on every frame.
  ASSERT_TRUE(large->CurrentQylcardControl());
  EXPECT_EQ(large->CurrentQylcardControl()->usernameText->text(), "Lantern Keeper");
  ASSERT_TRUE(w.world.StepUntil([&] { return large->CurrentQylcardControl()->hiResBGAssetRef() != nullptr; }, 200));
  ASSERT_TRUE(w.Tap("CardHolder/Pages/All/Large/CardHolder.LargeCard"));
  // The state ends with the tap itself, while the large card's object may live on for its way
  // back. Only after the 0.5 s below must it be gone.
  EXPECT_FALSE(PlayerCardItem::showingLargeImage());
  w.world.StepFor(0.5);
  EXPECT_EQ(CardsWorld::Find("CardHolder/Pages/All/Large/CardHolder.LargeCard"), nullptr);
  // The item in the list has to end fully visible again, or the page would keep a gap where the
  // card was.
  EXPECT_EQ(CardsWorld::Find(std::string(kAllCards) + "/CardHolder.Item")->GetComponent<engine::CanvasGroup>()->alpha(),
            1);
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  EXPECT_EQ(CardsWorld::BackCount(), 0);
  ASSERT_TRUE(w.Tap("CardHolder/TopBar/Close"));
  w.world.Step();
  EXPECT_EQ(CardHolderControl::Instance(), nullptr);
}

// Each show either asks for a sync or finds the list fresh, and `syncs` tells which. Freshness is
// measured on the wall clock, which the test moves by hand.
TEST_F(CardHolder, TheOwnedListIsRefreshedAtMostOnceIn90Seconds) {
  Open();
  EXPECT_EQ(syncs, 1) << "the first show of the process refreshes";
  // The holder's start sorted the list, which counts as fresh.
  holder->Show();
  w.world.StepFor(1);
  EXPECT_EQ(syncs, 1);
  // At 89 s the list is still fresh. One second more makes 90, and that already counts as stale:
  // the limit itself triggers the sync.
  w.world.wallClock().Advance(std::chrono::seconds(89));
  holder->Show();
  EXPECT_EQ(syncs, 1);
  w.world.wallClock().Advance(std::chrono::seconds(1));
  holder->Show();
  EXPECT_EQ(syncs, 2);
  // Marks the list as fresh, as a finished sync would, so the next show asks for nothing.
  CardHolderControl::CardSynced();
  holder->Show();
  EXPECT_EQ(syncs, 2);
  // Drops the freshness without moving the clock, so the next show syncs at once.
  CardHolderControl::ResetSyncTime();
  holder->Show();
  EXPECT_EQ(syncs, 3) << "after a failed sync the next show syncs again";
  // The repeated shows lock input too, and every one of those locks has to be given back.
  ASSERT_TRUE(w.world.StepUntil([] { return CardsWorld::TouchCount() == 0; }, 600));
  EXPECT_EQ(CardsWorld::BackCount(), 0);
}

TEST_F(CardHolder, ATabChangeAndACardTapInOneFrameRunOnlyTheFirst) {
  Open();
  auto* item = CardsWorld::Find(std::string(kAllCards) + "/CardHolder.Item")->GetComponent<PlayerCardItem>();
  // No step lies between these two calls, so both fall into one frame. The tab change comes first
  // and wins, and the card stays small.
  holder->SetTab(1);
  item->ShowLargeImage();
  EXPECT_EQ(holder->currentTabIndex(), 1);
  EXPECT_FALSE(PlayerCardItem::showingLargeImage());
  w.world.StepFor(0.6);
  // The next frame's tap is its own operation; a tab change while input is held is refused.
  holder->SetTab(0);
  EXPECT_EQ(holder->currentTabIndex(), 0);
  holder->SetTab(2);
  EXPECT_EQ(holder->currentTabIndex(), 0) << "held for 0.5 s after a change";
  w.world.StepFor(0.6);
  EXPECT_EQ(CardsWorld::TouchCount(), 0);
  EXPECT_EQ(CardsWorld::BackCount(), 0);
}

// The tag needs three things at once: a waiting static card, a layout on the own card, and false
// as the second argument. Each is taken away alone, and each alone hides the tag.
TEST(StaticQylcardTag, ShowsWhileStaticCardsWaitTheCardHasALayoutAndRenamingIsOn) {
  User user;
  user.qylcard.layoutId = "layout.dusk";
  user.staticQylcards = {"static.partners.1"};
  EXPECT_TRUE(StaticQylcardTag::Shows(user, false));
  EXPECT_FALSE(StaticQylcardTag::Shows(user, true));
  user.qylcard.layoutId = "";
  EXPECT_FALSE(StaticQylcardTag::Shows(user, false));
  // Puts the layout back, so that the emptied list is the only reason left for the last false.
  user.qylcard.layoutId = "layout.dusk";
  user.staticQylcards.clear();
  EXPECT_FALSE(StaticQylcardTag::Shows(user, false));
}

}  // namespace
}  // namespace qylvane
