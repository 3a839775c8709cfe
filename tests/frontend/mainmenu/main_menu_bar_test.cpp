// The player bar and the mail button on the main menu, by touch: both show on the start page only, the
// bar also while the menu is held still; the mailbox opens from its button and closes on the back key;
// the bar opens the own card and the card holder over the menu, and both lead back to the menu (the
// card also on the back key).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cards/bar/player_bar_control.h"
#include "cards/holder/card_holder_control.h"
#include "cards/mail/mail_button_control.h"
#include "cards/mail/mail_control.h"
#include "core/save/save_management.h"
#include "tests/frontend/mainmenu/main_menu_world.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {
namespace {

using testing::MainMenuWorld;

constexpr const char* kBar = "MainMenu/PlayerBar/Bar";
constexpr const char* kMailButton = "MainMenu/Panel.Mail/MailButton";

bool BarShown() { return PlayerBarControl::controller() && PlayerBarControl::controller()->isShown(); }
bool MailShown() { return MailButtonControl::Instance() && MailButtonControl::Instance()->statusCache(); }
bool MailOpen() {
  MailControl* mail = MailControl::Instance();
  return mail && mail->panel && mail->panel->activeInHierarchy();
}

TEST(MainMenuBar, TheBarAndTheMailButtonFollowTheStartPageAndTheHeldMenu) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  struct Step {
    const char* what;
    std::function<void()> act;
    bool bar, mail;
  };
  const Step steps[] = {
      {"entered on the start page", [] {}, true, true},
      {"swiped to the next page", [&] { w.SwipeToNext(); }, false, false},
      {"held still on another page", [&] { menu->SetAllowMove(false); }, true, false},
      {"free again", [&] { menu->SetAllowMove(true); }, false, false},
      {"back on the start page", [&] { menu->BackToStart(); }, true, true},
      {"held still on the start page", [&] { menu->SetAllowMove(false); }, true, false},
      {"free on the start page", [&] { menu->SetAllowMove(true); }, true, true},
  };
  for (const Step& step : steps) {
    step.act();
    ASSERT_TRUE(w.Settle()) << step.what;
    w.world.StepFor(0.5);
    EXPECT_EQ(BarShown(), step.bar) << step.what;
    EXPECT_EQ(MailShown(), step.mail) << step.what;
  }
  // A drag in progress on the start page hides both until it ends.
  w.Finger(engine::TouchPhase::Began, {700, 1000});
  w.world.Step(1.0 / 60);
  w.Finger(engine::TouchPhase::Moved, {600, 1000});
  w.world.Step(1.0 / 60);
  EXPECT_FALSE(BarShown()) << "while dragging";
  EXPECT_FALSE(MailShown()) << "while dragging";
  w.Finger(engine::TouchPhase::Ended, {600, 1000});
  ASSERT_TRUE(w.Settle());
  w.world.Step();
  EXPECT_TRUE(BarShown());
}

TEST(MainMenuBar, AHiddenMailButtonTakesNoTouch) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  w.SwipeToNext();
  ASSERT_TRUE(w.Settle());
  w.world.StepFor(0.5);
  ASSERT_TRUE(w.Tap(kMailButton));
  w.world.StepFor(0.3);
  EXPECT_FALSE(MailOpen());
}

TEST(MainMenuBar, TheMailboxAndTheOwnCardWithItsHolderAreReachedByTouchAndLeadBack) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  w.user->ownQylcards.qylcards.push_back({});
  // Not the device's first card show: no exchange tutorial in the way.
  SaveManagement::Current().SaveBool(PlayerBarControl::kExchangeCardPopupShown, true);

  ASSERT_TRUE(w.Tap(kMailButton));
  w.world.StepFor(0.5);
  ASSERT_TRUE(MailOpen()) << "the mail button opens the mailbox";
  w.feed->events.push_back(engine::InputEvent::Escape());
  w.world.StepFor(0.3);
  EXPECT_FALSE(MailOpen()) << "the back key closes it";
  EXPECT_EQ(engine::SceneLoader::Current().activeScene().name, MainMenuControl::kSceneName)
      << "and only it: the menu stays";

  PlayerBarControl* bar = PlayerBarControl::controller();
  ASSERT_TRUE(bar);
  ASSERT_TRUE(w.Tap(kBar));
  ASSERT_TRUE(w.world.StepUntil([&] { return bar->isQylcardShown() && !TouchBlocker::Blocked(); }, 600));
  ASSERT_TRUE(bar->qylcard()) << "the own card is drawn";
  EXPECT_EQ(bar->cardHolderButtonCanvas->alpha(), 1) << "exchanged cards: the holder button takes touches";
  EXPECT_FALSE(MailShown()) << "the mail button does not stand over the open card";

  ASSERT_TRUE(w.Tap("MainMenu/PlayerBar/CardLayer/Target/CardHolderButton"));
  const engine::Ref<CardHolderControl> holder(CardHolderControl::Instance());
  ASSERT_TRUE(holder) << "the card holder opens from the own card";
  ASSERT_TRUE(w.world.StepUntil([] { return !TouchBlocker::Blocked(); }, 600));
  EXPECT_TRUE(holder->gameObject().activeInHierarchy());
  ASSERT_TRUE(w.Tap("CardHolder/TopBar/Close")) << "the holder is drawn over the own card and takes the tap";
  w.world.StepFor(1.0);
  EXPECT_FALSE(holder) << "its close leads back to the own card";
  EXPECT_TRUE(bar->isQylcardShown());

  ASSERT_TRUE(w.Tap("MainMenu/PlayerBar/CardLayer/Target/Close"));
  w.world.StepFor(1.0);
  EXPECT_FALSE(bar->isQylcardShown()) << "the card's close leads back to the menu";
  EXPECT_TRUE(MailShown()) << "and the mail button is back";

  // Opened again, the back key closes the card and leaves the menu where it is.
  ASSERT_TRUE(w.Tap(kBar));
  ASSERT_TRUE(w.world.StepUntil([&] { return bar->isQylcardShown() && !TouchBlocker::Blocked(); }, 600));
  w.world.StepFor(1.0);
  w.feed->events.push_back(engine::InputEvent::Escape());
  w.world.StepFor(1.0);
  EXPECT_FALSE(bar->isQylcardShown()) << "the back key closes the own card";
  EXPECT_EQ(engine::SceneLoader::Current().activeScene().name, MainMenuControl::kSceneName);
  EXPECT_TRUE(menu->Working());
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
}

}  // namespace
}  // namespace qylvane
