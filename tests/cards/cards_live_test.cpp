// The card commands against the running local game server: the own card's upload with "set_qylcard"
// (and a refusal that stops it with the popup), the read mark with "update_own_qylcard_read" after an
// exchange, the holder's refresh with "fetch_own_qylcard", and the rename through the player bar.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "cards/bar/player_bar_control.h"
#include "cards/bar/player_bar_template.h"
#include "cards/card/qylcard_upload.h"
#include "cards/holder/card_holder_control.h"
#include "engine/core/templates.h"
#include "engine/net/http_client.h"
#include "online/request/my_request.h"
#include "online/sdk/desktop_sdk.h"
#include "online/server/qylvane_server.h"
#include "online/session/account_control.h"
#include "tests/cards/cards_world.h"
#include "tests/songselect/live_helpers.h"
#include "tests/support/dev_server.h"
#include "tests/support/frame_pump.h"
#include "ui/popups/window_control.h"

namespace qylvane {
namespace {

using testing::CardsWorld;

class CardsLive : public ::testing::Test {
 protected:
  CardsLive() {
    // The client is configured from the settings of the dev server this fixture started, and
    // request layer, SDK and transport are all set up before the login uses them.
    const GameServerSettings settings = testing::SettingsOf(server.ClientConfig());
    MyRequest::Configure(settings);
    w.world.runtime().Get<engine::HttpClient>();
    DesktopSDK::Settings sdk;
    sdk.serverUrl = settings.serverUrl;
    sdk.token = settings.token;
    DesktopSDK::Install(sdk);
    QylvaneServer::InstallAsSDKTransport();
    account = &w.world.Create("Session").AddComponent<AccountControl>();
    // The world's constructor pointed the upload at its own demo user. Clearing that makes the
    // upload follow the account logged in below, which is the user these tests change.
    QylcardUpload::Current().user = nullptr;  // the session's user
    w.world.Step();
    bool finished = false, failed = false;
    // Both callbacks end the wait, so a refused login fails at once instead of running into the
    // time limit; the flags then tell the two outcomes apart.
    account->Login([&] { finished = true; }, [&] { failed = true; });
    Await([&] { return finished || failed; }, "the login");
    EXPECT_TRUE(finished);
    EXPECT_TRUE(account->user);
  }

  static CardsWorld::Options Online() {
    CardsWorld::Options options;
    options.online = true;
    return options;
  }

  // Steps the world until the condition holds, for at most two minutes. A miss is recorded but
  // does not stop the test, so callers assert what they depend on afterwards.
  void Await(const std::function<bool()>& done, const char* what) {
    EXPECT_TRUE(testing::StepUntil(w.world, done, std::chrono::minutes(2))) << "never came: " << what;
  }

  // Reads the user back from the server, so the tests compare what was stored there and not the
  // device's copy. An error also counts as an answer and leaves the result empty.
  std::optional<User> Fetch() {
    std::optional<User> fetched;
    bool answered = false;
    QylvaneServer::FetchUserInfo(
        [&](const User& u) {
          fetched = u;
          answered = true;
        },
        [&](const QylvaneServer::ErrorResult&) { answered = true; });
    Await([&] { return answered; }, "fetch_user_info");
    return fetched;
  }

  User& user() { return *account->user; }

  // The bar placed for a player of the default name, the rename prompt opened and `name` typed.
  PlayerBarControl* TypeNewName(const std::string& defaultName, const std::string& name) {
    // Only the local name is changed. With a default name, a tap on the bar opens the rename
    // prompt instead of the card.
    user().username = defaultName;
    auto* bar = engine::Instantiate(PlayerBarTemplate::kKey)->GetComponent<PlayerBarControl>();
    w.world.Step();
    EXPECT_TRUE(w.Tap("PlayerBar/Bar"));
    // Gives the prompt time to open before its input field is tapped and typed into.
    w.world.StepFor(0.3);
    EXPECT_TRUE(w.Tap("Popup.Input/Panel/InputField"));
    w.ui.Type(engine::TextEdit::Typed(name));
    w.world.Step();
    return bar;
  }

  // The server is declared first because the constructor needs its settings, and members are
  // destroyed in reverse order, so the world goes while the server still exists.
  testing::DevServer server;
  CardsWorld w{Online()};
  AccountControl* account = nullptr;
};

TEST_F(CardsLive, TheOwnCardReachesTheServerAndARefusalStopsTheUploadWithThePopup) {
  QylcardInfo& card = user().qylcard;
  // All six fields are set, so the later fetch can check that a partial change did not wipe the
  // others.
  card.SetInfo(std::string("illustration.fl02"), engine::Vector3{0.25f, 0.75f, 2}, std::string("bio.steady.1"),
               std::string("bio.tides.2"), std::string("illustration.tidewalk"), std::string("layout.ember"));
  EXPECT_TRUE(card.uploading);
  // A change while the request is in flight goes with the next one.
  card.SetInfo({}, {}, {}, {}, {}, std::string("layout.tide"));
  // The flag stays set across the follow-up request, so this one wait covers both uploads; the
  // layout fetched below is therefore the second one, "layout.tide".
  Await([&] { return !card.uploading; }, "the upload");
  ASSERT_TRUE(card.remote);
  EXPECT_FALSE(card.remote->IsDifferent(&card));
  std::optional<User> fetched = Fetch();
  ASSERT_TRUE(fetched);
  EXPECT_EQ(TextOf(fetched->qylcard.layoutId), "layout.tide");
  EXPECT_EQ(TextOf(fetched->qylcard.bioId2), "bio.tides.2");
  EXPECT_FLOAT_EQ(fetched->qylcard.avatarPos.z, 2);

  // A text the server refuses: not uploaded, the popup says so, the change stays on the device.
  card.SetInfo({}, {}, std::string(5000, 'x'), {}, {}, {});
  Await([&] { return !card.uploading; }, "the refused upload");
  // The popup needs a moment after the refusal before its text is read.
  w.world.StepFor(0.4);
  engine::GameObject* popup = CardsWorld::Find("Popup.Message");
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->GetComponent<WindowControl>()->tipTextText->text(), "Network error (0)");
  // The remote copy moves only when the server accepts a change, so it still holds the earlier bio
  // while the card keeps all 5000 characters.
  EXPECT_EQ(TextOf(card.remote->bioId1), "bio.steady.1");
  EXPECT_EQ(TextOf(card.bioId1).size(), 5000u);
}

TEST_F(CardsLive, TheReadMarkAndTheOwnedListComeFromTheServer) {
  const testing::DevUser ivo = server.CreateUser("Ivo");
  // The exchange happens on the server alone, so the device learns of the new card only through
  // the holder's fetch.
  server.Exchange(user()._id, ivo.id);
  // An empty function, unlike a do-nothing one, leaves the holder to use its own fetch, which the
  // test then waits for.
  CardHolderControl::SetOwnCardsSync({});
  CardHolderControl::ResetSyncTime();
  // Without this the first card show would bring up the exchange tutorial.
  CardsWorld::TutorialSeen();
  auto* bar = engine::Instantiate(PlayerBarTemplate::kKey)->GetComponent<PlayerBarControl>();
  ASSERT_TRUE(bar);
  w.world.Step();
  bar->OpenCardHolder();
  CardHolderControl* holder = CardHolderControl::Instance();
  ASSERT_TRUE(holder);
  Await([&] { return !user().ownQylcards.qylcards.empty(); }, "fetch_own_qylcard");
  const OwnQylcards& owned = user().ownQylcards;
  // Only the start of the name is compared, so a suffix after it does not matter.
  EXPECT_TRUE(owned.qylcards.front().userName.starts_with("Ivo"));
  // The card has to be new at this point, or the wait for the read mark below would succeed
  // without any request.
  ASSERT_TRUE(owned.HasNew());
  // The next show marks it read once the server took the mark.
  Await([] { return CardsWorld::TouchCount() == 0; }, "the holder's show");
  holder->Show();
  Await([&] { return !owned.HasNew(); }, "update_own_qylcard_read");
  std::optional<User> fetched = Fetch();
  ASSERT_TRUE(fetched);
  // The read mark is the newest card's serial, so no card counts as new any more, and the fetch
  // proves the server stored it.
  EXPECT_EQ(fetched->ownQylcards.readed, *owned.NewestSerial());
  Await([] { return CardsWorld::TouchCount() == 0; }, "the second show");
}

TEST_F(CardsLive, TheDefaultNameIsRenamedThroughTheBar) {
  PlayerBarControl* bar = TypeNewName("New Tovrak#0001", "Keeper7");
  ASSERT_TRUE(bar);
  ASSERT_TRUE(w.Tap("Popup.Input/Panel/WithCancelButton/Confirm"));
  // The local name changes only after the server's answer, so this wait also covers the request.
  Await([&] { return user().username == "Keeper7"; }, "change_username");
  EXPECT_EQ(bar->userName->text(), "Keeper7");
  std::optional<User> fetched = Fetch();
  ASSERT_TRUE(fetched);
  EXPECT_TRUE(fetched->username.starts_with("Keeper7")) << fetched->username;
  EXPECT_FALSE(bar->isQylcardShown()) << "the card opens on a further press";
  // Both the touch lock and the back lock must return to zero; one left held would block the
  // player's input after the rename.
  Await([] { return CardsWorld::TouchCount() == 0 && CardsWorld::BackCount() == 0; }, "the locks");
}

TEST_F(CardsLive, ARenameThatFindsNoServerAsksAgainAndTheConfirmSendsTheSameName) {
  PlayerBarControl* bar = TypeNewName("New Tovrak#0002", "Rower9");
  ASSERT_TRUE(bar);
  // The server stops after the name is typed and before it is confirmed, so the rename request is
  // the first to miss it.
  server.Stop();
  ASSERT_TRUE(w.Tap("Popup.Input/Panel/WithCancelButton/Confirm"));
  Await([] { return CardsWorld::Find("Popup.Confirm") != nullptr; }, "the retry question");
  w.world.StepFor(0.4);
  // The popup is looked up again after the frames above instead of keeping a pointer across them.
  engine::GameObject* retry = CardsWorld::Find("Popup.Confirm");
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->GetComponent<WindowControl>()->tipTextText->text(), "Could not reach the server. Try again?");
  // A rename that did not reach the server leaves the old name in place.
  EXPECT_EQ(user().username, "New Tovrak#0002");
  // The server is back before the retry is confirmed. Nothing is typed again, so the new name can
  // only come from the one kept with the failed request.
  server.Restart();
  ASSERT_TRUE(w.Tap("Popup.Confirm/Panel/Buttons/Confirm"));
  Await([&] { return user().username == "Rower9"; }, "the second change_username");
  EXPECT_EQ(bar->userName->text(), "Rower9");
  Await([] { return CardsWorld::TouchCount() == 0 && CardsWorld::BackCount() == 0; }, "the locks");
}

}  // namespace
}  // namespace qylvane
