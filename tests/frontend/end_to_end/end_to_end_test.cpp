// The whole game from its first scene against the running local game server, driven by touches and the
// back key as a player drives it, from a fresh data folder: the gate, the sign-in, the download with
// its prompt and bar, the main menu and back out to the first scene; then what the server stored; then a
// second start over the same folder, which downloads nothing and signs the same player in. Each screen
// reached is pictured for the gallery (see tools/refresh_screens.sh).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cards/bar/player_bar_control.h"
#include "cards/exchange/exchange_windows.h"
#include "collections/scene/collections_control.h"
#include "collections/shop/collections_shop_tab_control.h"
#include "collections/shop/shop_item.h"
#include "collections/shop/shop_rules.h"
#include "core/save/settings_control.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_source.h"
#include "frontend/gate/get_server_config.h"
#include "frontend/mainmenu/main_menu_control.h"
#include "frontend/settings/settings_panel_control.h"
#include "frontend/start/fake_game_start.h"
#include "frontend/start/game_start.h"
#include "gameplay/chart/chart.h"
#include "gameplay/judge/low_level_touch_control.h"
#include "gameplay/level/level_information.h"
#include "online/payment/payment_service.h"
#include "online/session/account_control.h"
#include "songselect/challenge/challenge_control.h"
#include "songselect/discs/disc_select_control.h"
#include "songselect/grid/level_item.h"
#include "songselect/results/after_play_presentation.h"
#include "songselect/results/last_result_store.h"
#include "songselect/scene/level_select_control.h"
#include "tests/devserver/sealed_reply.h"
#include "tests/frontend/end_to_end/road_world.h"
#include "tests/frontend/end_to_end/screen_gallery.h"
#include "tests/frontend/start/start_world.h"
#include "tests/songselect/chart_touches.h"

namespace qylvane {
namespace {

using testing::DevServer;
using testing::RoadWorld;
using testing::ScreenGallery;
using namespace std::chrono_literals;

DevServer::Options ServingThePack() {
  DevServer::Options options;
  options.contentDir = testing::kRoadPack;
  return options;
}

constexpr const char* kSong = "lumen";
constexpr const char* kChart = "chart.lumen.EZ";
constexpr int kDots = 1000;
constexpr int kCoins = 5;

InLevel::Chart PackChart(const std::string& id) {
  std::ifstream file(std::string(testing::kRoadPack) + "/charts/" + id + ".json", std::ios::binary);
  auto chart =
      InLevel::Chart::Read(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()));
  EXPECT_TRUE(chart.ok()) << id;
  return chart.ok() ? std::move(chart).value() : InLevel::Chart{};
}

LevelInformation* Level() {
  auto& scenes = engine::SceneLoader::Current();
  for (engine::GameObject* root : scenes.RootObjects(scenes.activeScene()))
    if (auto* info = root->GetComponent<LevelInformation>()) return info;
  return nullptr;
}

// Whether the screen of type S is there and shown.
template <class S>
bool Showing() {
  S* screen = S::Instance();
  return screen && screen->phase() == kit::Screen::Phase::Shown;
}

// The main menu's page button standing in the middle.
engine::GameObject* CentredPageButton() {
  MainMenuControl* menu = MainMenuControl::Instance();
  if (!menu) return nullptr;
  const int page = menu->carousel().CentredPage();
  for (const auto& view : menu->mainPageButtonControls())
    if (view && view->pageIndex == page) return &view->gameObject();
  return nullptr;
}

class EndToEnd : public ::testing::Test {
 protected:
  // The player's record as the server keeps it: its own "fetch_user_info", opened without the game.
  nlohmann::json StoredPlayer() {
    const testing::HttpReply reply = testing::SendCommand(server, "fetch_user_info", server.ClientConfig().token);
    EXPECT_EQ(reply.status, 200) << reply.body;
    const auto record = nlohmann::json::parse(testing::OpenSealed(reply, server.ClientConfig(), "3f2a9c1e-7b4d").text);
    return record.value("data", nlohmann::json::object());
  }
  static const nlohmann::json* BestOf(const nlohmann::json& player, const std::string& track,
                                      const std::string& difficulty) {
    for (const auto& best : player["myBest"])
      if (best.value("trackAssetId", "") == track && best.value("difficultyClassName", "") == difficulty) return &best;
    return nullptr;
  }
  static bool HoldsItem(const nlohmann::json& player, const std::string& id) {
    for (const auto& item : player["getItems"])
      if (item.value("itemAssetId", "") == id && item.value("amount", 0) > 0) return true;
    return false;
  }

  // Turns the main menu's page of `index` into the middle, then taps it.
  static bool OpenPage(RoadWorld& g, int index) {
    if (!g.Await(Showing<MainMenuControl>)) return false;
    for (int turns = 0; MainMenuControl::Instance()->carousel().CentredPage() != index; ++turns) {
      const bool right = MainMenuControl::Instance()->carousel().CentredPage() < index;
      if (turns == 4 || !g.Tap(right ? "MainMenu/TurnPage/Right" : "MainMenu/TurnPage/Left")) return false;
      g.Settle(1.0);
    }
    engine::GameObject* page = CentredPageButton();
    if (!page) return false;
    const bool tapped = g.ui().Tap(*page);
    g.Step();
    return tapped;
  }

  void Picture(ScreenGallery& gallery, const std::string& name) {
    const auto saved = gallery.Take(name);
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_GT(gallery.lastDistinctColours(), 2) << name << " is blank";
  }
  static GameStartNowBarControl& Bar() { return *GameStart::instance()->nowBarControl; }
  static std::string UserId() {
    AccountControl* account = AccountControl::Instance();
    return account && account->user ? account->user->_id : std::string();
  }

  DevServer server{ServingThePack()};
  testing::ScratchDir data;
};

TEST_F(EndToEnd, ANewPlayerWalksTheWholeRoadAndASecondStartKeepsThePlayer) {
  std::string uid;
  std::string bought;
  std::optional<LastResult> last;
  int dotsShown = -1;
  {
    RoadWorld g(server, data.path());
    ScreenGallery gallery;
    ASSERT_TRUE(gallery.ok());
    ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName));
    g.Step();
    Picture(gallery, "before_game");

    // The configuration passes, the start scene signs in and asks before the download.
    ASSERT_TRUE(g.AwaitScene(GameStart::kSceneName)) << g.TopWindowText();
    ASSERT_TRUE(g.Await([] { return GameStart::instance() && Bar().state() == 1; })) << g.TopWindowText();
    EXPECT_TRUE(GameStart::instance()->loggedIn());
    uid = UserId();
    ASSERT_FALSE(uid.empty());
    // Dots and coins bought elsewhere, for the shop, and a mail waiting with a gift.
    server.SetBalances(uid, kDots, kCoins);
    server.AddMail(uid, {"Welcome", "A small gift to start with", {{"layout.tide", 1}}});
    g.Settle(0.9);
    Picture(gallery, "download_prompt");
    ASSERT_TRUE(g.Tap("GameStart/NowBar/Confirm/Download"));
    float seen = 0;
    ASSERT_TRUE(g.Await([&] {
      const float p = Bar().targetProgress();
      if (seen == 0 && p > 0.2f && p < 0.9f) {
        seen = p;
        Picture(gallery, "download_progress");
      }
      return GameStart::instance()->loadOver();
    })) << g.TopWindowText();
    EXPECT_GT(seen, 0) << "the bar was seen moving";
    g.Settle(1.0);
    Picture(gallery, "game_start");

    // Into the main menu by the start button.
    ASSERT_TRUE(g.Tap("GameStart/StartButton"));
    ASSERT_TRUE(g.Await(Showing<MainMenuControl>));
    g.Settle(2.0);
    Picture(gallery, "main_menu");

    // The start page: the disc selection, the first disc, the song grid and a song's panel.
    ASSERT_TRUE(OpenPage(g, 0));
    ASSERT_TRUE(g.Await([] { return DiscSelectControl::Instance() && DiscSelectControl::Instance()->started(); }))
        << g.Where();
    g.Settle(1.5);
    Picture(gallery, "disc_select");
    ASSERT_TRUE(g.Tap("DiscSelect/Entries/Entry0/Card"));
    ASSERT_TRUE(g.Await(Showing<LevelSelectControl>)) << g.Where();
    LevelSelectControl* songs = LevelSelectControl::Instance();
    const std::string tile = std::string(LevelSelectControl::kSceneName) + "/Grid/Songs/Container/" + kSong;
    ASSERT_TRUE(g.Await([&] {
      engine::GameObject* object = engine::testing::WidgetDriver::Find(tile);
      LevelItem* item = object ? object->GetComponent<LevelItem>() : nullptr;
      return item && item->coverSettled();
    })) << "the tile's cover";
    g.Settle(1.0);
    Picture(gallery, "song_grid");
    ASSERT_TRUE(g.Tap(tile));
    g.Settle(1.0);
    ASSERT_TRUE(g.Await([&] { return songs->songInfoControl && !songs->songInfoControl->GetLengthRunning(); }));
    const std::string panel = std::string(LevelSelectControl::kSceneName) + "/SongPanel/SongInfo/Panel/";
    ASSERT_TRUE(g.Tap(panel + "Difficulties/Tab0"));
    ASSERT_TRUE(g.Await([&] { return songs->previewControl->ClipLength() >= 0.1f; })) << "the preview";
    g.Settle(0.5);
    Picture(gallery, "song_panel");

    // The play: the cut-in, the level played by a scripted player, and back to the presented result.
    ASSERT_TRUE(g.Tap(panel + "Play"));
    ASSERT_TRUE(g.Await([] { return Level() != nullptr; })) << g.Where();
    g.Settle(0.5);
    Picture(gallery, "level");
    auto player = std::make_shared<engine::ScriptedInputSource>(testing::TouchAllButOneNote(PackChart(kChart)));
    g.world.runtime().Get<engine::Input>().SetSource(player);
    LowLevelTouchControl::DriveScript(*player, *Level());
    ASSERT_TRUE(g.Await([] {
      LevelSelectControl* back = LevelSelectControl::Instance();
      return back && back->afterPlay && back->afterPlay->stage() != AfterPlayPresentation::Stage::Idle;
    })) << g.Where();
    g.FingerBack();
    songs = LevelSelectControl::Instance();
    g.Settle(1.5);
    Picture(gallery, "results");
    ASSERT_TRUE(g.Await([&] { return songs->afterPlay->stage() == AfterPlayPresentation::Stage::Done; })) << g.Where();
    last = LastResultStore::Load(kChart, uid);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->miss, 1);

    // The settings over the song selection: a four-beat calibration applied, then back.
    ASSERT_TRUE(g.Tap("LevelSelect/Settings"));
    ASSERT_TRUE(g.Await([] {
      SettingsPanelControl* s = SettingsPanelControl::Instance();
      return s && s->phase() == kit::Screen::Phase::Shown && !SettingsPanelControl::PanelDragTouchBlock();
    })) << g.Where();
    SettingsPanelControl* settings = SettingsPanelControl::Instance();
    g.Settle(0.5);
    Picture(gallery, "settings");
    ASSERT_TRUE(g.Tap("Settings/SettingsPanel/Panel/Sections/Calibrate/Start"));
    ASSERT_TRUE(settings->calibrating());
    AddressableAudioSource& beat = *settings->calibrateAudioSourceOnce;
    for (int k = 0; k < 4; ++k) {
      ASSERT_TRUE(g.Await([&] { return beat.time() >= 2.0 * k + 1.04 - 0.01; })) << "beat " << k;
      g.ui().TapAt({540, 400});
    }
    ASSERT_TRUE(g.Await([&] { return !settings->calibrating(); }));
    ASSERT_TRUE(settings->calibrateResult);
    const int32_t offset = *settings->calibrateResult;
    g.Settle(0.3);
    Picture(gallery, "settings_calibrated");
    ASSERT_TRUE(g.Tap("Settings/SettingsPanel/Panel/Sections/Calibrate/Contents/ApplyRetry/Apply"));
    EXPECT_EQ(SettingsControl::Current().OffsetInMillisecond(), static_cast<float>(offset));
    ASSERT_TRUE(g.Tap("Settings/SettingsPanel/Panel/Expanded/Back"));
    ASSERT_TRUE(g.Await([] { return !SettingsPanelControl::Instance(); })) << g.Where();

    // Back out of the song selection and the disc selection to the main menu.
    g.Settle(1.0);
    // The back key closes the song panel, then leaves.
    g.Back();
    g.Settle(1.0);
    ASSERT_TRUE(g.Tap("LevelSelect/Back"));
    ASSERT_TRUE(g.Await([] { return DiscSelectControl::Instance() && DiscSelectControl::Instance()->started(); }))
        << g.Where();
    g.Settle(1.0);
    g.Back();
    ASSERT_TRUE(g.Await(Showing<MainMenuControl>)) << g.Where();
    g.Settle(1.0);

    // The challenge page, and back by the back key.
    ASSERT_TRUE(OpenPage(g, 2));
    ASSERT_TRUE(g.Await(Showing<ChallengeControl>)) << g.Where();
    g.Settle(1.5);
    Picture(gallery, "challenge");
    g.Back();
    ASSERT_TRUE(g.Await(Showing<MainMenuControl>)) << g.Where();
    g.Settle(1.0);

    // The collections, and an entry of the user shop bought.
    ASSERT_TRUE(OpenPage(g, 1));
    ASSERT_TRUE(g.Await(Showing<CollectionsControl>)) << g.Where();
    g.Settle(1.5);
    Picture(gallery, "collections");
    ASSERT_TRUE(g.Tap("Collections/Tab.shop"));
    g.Settle(0.8);
    CollectionsShopTabControl* shopTab = nullptr;
    for (const auto& tab : CollectionsControl::Instance()->collectionsTabControl->tabs())
      if (auto* found = dynamic_cast<CollectionsShopTabControl*>(tab.Get())) shopTab = found;
    ASSERT_TRUE(shopTab);
    CollectionsShopTabControl& shop = *shopTab;
    ASSERT_FALSE(shop.views().empty());
    // The first entry still for sale at a price in dots.
    size_t at = 0;
    while (at < shop.views().size() && (shop.views()[at]->sold() || shop.views()[at]->shopItem().isCoinPrice)) ++at;
    ASSERT_LT(at, shop.views().size());
    ShopItem& entry = *shop.views()[at];
    bought = entry.shopItem().id;
    const std::string buy = "Collections/Contents/Shop/List/Content/Item" + std::to_string(at) + "/Buy";
    ASSERT_TRUE(g.Tap(buy)) << bought << " "
                            << RoadWorld::Shown("Collections/Contents/Shop/List/Content/Item" + std::to_string(at));
    ASSERT_TRUE(g.Await([&] { return entry.sold(); }, 20s))
        << g.Where() << " dots " << PaymentService::Dots() << " for " << entry.shopItem().price;
    g.Settle(1.0);
    Picture(gallery, "user_shop");
    dotsShown = PaymentService::Dots();
    g.Back();
    ASSERT_TRUE(g.Await(Showing<MainMenuControl>)) << g.Where();
    g.Settle(1.0);

    // The back key turns the menu to its start page first (it leaves only from there).
    g.Back();
    g.Settle(1.5);
    EXPECT_EQ(MainMenuControl::Instance()->carousel().CentredPage(), 0);

    // The mailbox from the start page's mail button: the mail opened and its gift taken.
    ASSERT_TRUE(g.Tap("MainMenu/Panel.Mail/MailButton"));
    g.Settle(0.6);
    Picture(gallery, "mail");
    ASSERT_TRUE(g.Tap("MainMenu/Panel.Mail/Panel/Panel/List/Content/Row0")) << g.Where();
    g.Settle(0.6);
    ASSERT_TRUE(g.Tap("MainMenu/Panel.Mail/Panel/Details/Panel/Receive")) << g.Where();
    ASSERT_TRUE(g.Await([] {
      AccountControl* account = AccountControl::Instance();
      return account && account->user && !account->user->mails.empty() && account->user->mails[0].read;
    })) << g.Where();
    g.Settle(2.0);
    Picture(gallery, "mail_taken");
    // The gift's display, closed by a tap.
    ASSERT_TRUE(g.Tap("MainMenu/Panel.Mail/Popup.GetItemDisp/Backdrop")) << g.Where();
    g.Settle(0.5);
    // The back key closes the details, then the mailbox.
    for (int i = 0; i < 3 && RoadWorld::Shown("MainMenu/Panel.Mail/Panel"); ++i) {
      g.Back();
      g.Settle(0.5);
    }
    EXPECT_FALSE(RoadWorld::Shown("MainMenu/Panel.Mail/Panel")) << g.Where();
    EXPECT_TRUE(Showing<MainMenuControl>());

    // The own card from the player bar (its first show explains the exchange first), then closed.
    PlayerBarControl* bar = PlayerBarControl::controller();
    ASSERT_TRUE(bar);
    ASSERT_TRUE(g.Tap("MainMenu/PlayerBar/Bar"));
    const std::string tutorial = ExchangeFirstShow::kTutorialWindow;
    ASSERT_TRUE(g.Await([&] {
      return RoadWorld::Shown(tutorial) || (bar->isQylcardShown() && !TouchBlocker::Blocked());
    })) << g.Where();
    // The tutorial closed, the desktop grants no Bluetooth permission: its window is cancelled.
    for (const char* button : {"Close", "Cancel"}) {
      g.Settle(0.6);
      if (RoadWorld::Shown(tutorial + "/Panel/Buttons/" + button)) {
        ASSERT_TRUE(g.Tap(tutorial + "/Panel/Buttons/" + button));
      }
    }
    g.Settle(0.6);
    EXPECT_FALSE(RoadWorld::Shown(tutorial)) << g.Where();
    ASSERT_TRUE(g.Await([&] { return bar->isQylcardShown() && bar->qylcard() && !TouchBlocker::Blocked(); }))
        << g.Where();
    g.Settle(0.5);
    Picture(gallery, "own_card");
    ASSERT_TRUE(g.Tap("MainMenu/PlayerBar/CardLayer/Target/Close"));
    g.Settle(1.0);
    EXPECT_FALSE(bar->isQylcardShown());

    // Back out to the title, and the sign-out there back to the first scene.
    g.Settle(1.0);
    g.Back();
    ASSERT_TRUE(g.AwaitScene(FakeGameStart::kSceneName)) << g.Where();
    g.Settle(2.0);
    Picture(gallery, "title");
    ASSERT_TRUE(g.Tap("FakeGameStart/Account"));
    g.Settle(0.5);
    ASSERT_TRUE(g.Tap("FakeGameStart/AccountSettings/Panel/Logout")) << "the account panel";
    g.Settle(0.5);
    const size_t signedIn = g.scenes.size();
    ASSERT_TRUE(g.TapWindow("Confirm")) << g.Where();
    ASSERT_TRUE(g.AwaitEntered(GetServerConfig::kSceneName, signedIn)) << g.Where();
    EXPECT_EQ(g.quits, 0);
    // Every scene by name in the order the player met them; after the sign-out the first scene signs in again.
    const std::vector<std::string> road = {
        "BeforeGame",   "GameStart",   "MainMenu",     "DiscSelect",    "LevelSelect",  "Level",
        "LevelSelect",  "Settings",    "LevelSelect",  "DiscSelect",    "FakeMainMenu", "Challenge",
        "FakeMainMenu", "Collections", "FakeMainMenu", "FakeGameStart", "BeforeGame"};
    ASSERT_GE(g.scenes.size(), road.size()) << g.Where();
    EXPECT_EQ(std::vector<std::string>(g.scenes.begin(), g.scenes.begin() + static_cast<long>(road.size())), road);
  }
  // What the server stored of the road.
  const nlohmann::json player = StoredPlayer();
  const nlohmann::json* best = BestOf(player, "track.lumen", "EZ");
  ASSERT_TRUE(best) << player["myBest"].dump();
  EXPECT_EQ((*best)["score"], last->score) << "the first play is the best and the last";
  EXPECT_NEAR((*best)["completeRate"].get<double>(), last->completeRate, 1e-3);
  EXPECT_EQ((*best)["isFullCombo"], false) << "one note left alone";
  EXPECT_EQ(player["dot"], dotsShown) << "the balance the game showed";
  EXPECT_LT(dotsShown, kDots) << "the shop was paid in dots";
  for (const std::string& item : ShopRules::Grants(bought)) EXPECT_TRUE(HoldsItem(player, item)) << item;
  ASSERT_EQ(player["mails"].size(), 1u);
  EXPECT_EQ(player["mails"][0]["read"], true) << "the mail taken";
  EXPECT_TRUE(HoldsItem(player, "layout.tide")) << "its gift";

  // The second start over the same data folder: nothing to download, the same player.
  {
    RoadWorld g(server, data.path());
    ASSERT_TRUE(engine::SceneLoader::Current().LoadScene(GetServerConfig::kSceneName));
    bool asked = false;
    ASSERT_TRUE(g.Await([&] {
      GameStart* start = GameStart::instance();
      if (start && start->nowBarControl && Bar().state() == 1) asked = true;
      return start && start->loadOver();
    })) << g.TopWindowText();
    EXPECT_FALSE(asked) << "no prompt";
    EXPECT_EQ(GameStart::instance()->lastPlan().total, 0);
    EXPECT_EQ(UserId(), uid);
  }
}

}  // namespace
}  // namespace qylvane
