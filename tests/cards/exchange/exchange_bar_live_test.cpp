// The exchange as a player reaches it: the player bar pressed, its card shown, the card slid upwards,
// an exchange with a nearby player through the running local server's socket on the simulated air,
// the incoming card dropped onto the card layer, the end, and the close back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/exchange/exchange_screen.h"
#include "engine/core/templates.h"
#include "tests/cards/exchange/exchange_live.h"
#include "tests/cards/exchange/finger.h"

namespace qylvane {
namespace {

using nlohmann::json;
using testing::CardsWorld;
using testing::ExchangeLive;
using testing::Finger;
using testing::SocketTestClient;

TEST_F(ExchangeLive, TheShownBarCardSlidesIntoAnExchangeAndTheCloseLeadsBackToTheMenu) {
  CardsWorld::TutorialSeen();
  if (User* player = SessionHooks::Current().User()) player->qylcard.layoutId = "layout.aurora";
  Finger finger(phone.w.world, phone.w.ui);
  engine::GameObject* menu = &phone.w.world.Create("MainMenu");
  auto* bar = engine::Instantiate(PlayerBarTemplate::kKey, menu)->GetComponent<PlayerBarControl>();
  phone.w.world.Step();
  finger.Tap("MainMenu/PlayerBar/Bar");
  ASSERT_TRUE(phone.StepUntil([&] { return bar->qylcard() && CardsWorld::TouchCount() == 0; }));
  auto* screen =
      CardsWorld::Find("MainMenu/PlayerBar/CardLayer/Target/Exchange")->GetComponent<ExchangeCardUIControl>();
  ASSERT_TRUE(screen && screen->exchangeCardControl);

  const testing::DevUser bob = server.CreateUser("Bob");
  SocketTestClient other(server.Port(), SocketTestClient::Options::WithHeaders({{"token", bob.token}}));
  finger.Slide({60, 120, 180, 240});
  EXPECT_STREQ(screen->phase(), "exchanging");
  EXPECT_EQ(CardsWorld::TouchCount(), 1) << "held from the touch through the exchange";
  EXPECT_EQ(bar->qylcardToSend()->gameObject().parent(), &screen->cardToSend->gameObject());
  ASSERT_TRUE(phone.StepUntil([&] { return phone.radio->advertising() && phone.radio->scanning(); }));

  // The other phone is heard over the air; its player's card drops in.
  ASSERT_TRUE(Send(other, "start_exchange_card", json::object()));
  const auto otherToken = other.NextMessage("exchange_card_start_exchange_card");
  ASSERT_TRUE(otherToken);
  phone.air->Broadcast("BB", *BluetoothScan::AdvertisedName(*otherToken));
  ASSERT_TRUE(phone.StepUntil([&] { return screen->count() == 1; }));
  EXPECT_EQ(screen->countText->text(), "+1");
  EXPECT_EQ(screen->countTextOnButton->text(), "+1");
  ASSERT_TRUE(screen->currentIncomeCard());
  ASSERT_TRUE(phone.StepUntil([&] { return screen->selfCardCanvasGroup->alpha() == 0; }, 5))
      << "the own copy goes once the incoming card has passed it";

  // The server ends it: the success background, the holder button with its new-card dot, the locks back.
  EXPECT_EQ(server.EndExchanges(), 2);
  ASSERT_TRUE(phone.StepUntil([&] { return std::string(screen->phase()) == "over"; }));
  ASSERT_TRUE(phone.StepUntil([] { return CardsWorld::TouchCount() == 0; }, 4));
  EXPECT_EQ(CardsWorld::BackCount(), 0);
  User* player = SessionHooks::Current().User();
  ASSERT_TRUE(player);
  ASSERT_EQ(player->ownQylcards.qylcards.size(), 1u);
  EXPECT_EQ(bar->cardHolderButtonCanvas->alpha(), 1);
  EXPECT_TRUE(bar->cardHolderButtonCanvas->blocksRaycasts());
  ASSERT_TRUE(player->ownQylcards.HasNew());
  EXPECT_EQ(bar->hintDotCanvas->alpha(), 1) << "the new card's dot";
  EXPECT_TRUE(SocketChannel::Current().messageListeners().empty());

  finger.Tap("MainMenu/PlayerBar/CardLayer/Target/Close");
  EXPECT_FALSE(bar->isQylcardShown());
  phone.w.world.StepFor(0.5);
  EXPECT_EQ(CardsWorld::Find("MainMenu/PlayerBar/Bar"), &bar->rectTransform->gameObject()) << "back in its place";
  EXPECT_FALSE(bar->cardLayer->activeSelf());
  EXPECT_EQ(bar->qylcard(), nullptr);
  EXPECT_EQ(screen->currentIncomeCard(), nullptr) << "the next show starts without the old cards";
  EXPECT_STREQ(screen->phase(), "idle");
}

}  // namespace
}  // namespace qylvane
