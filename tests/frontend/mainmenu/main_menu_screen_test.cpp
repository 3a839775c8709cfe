// The main menu played with a finger on the booted demo world: swipes and glides between the pages
// with only the nearby page buttons alive, the turn-page buttons and the indicator, holds and clicks
// that enter a page through its check (or fail cleanly where this build has no such scene), the first
// batch's gating, the back action, the hint dots and the banners riding with their pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "core/save/save_management.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/object_pools.h"
#include "menu/banners/auto_unlock_banner_control.h"
#include "menu/banners/banner_control.h"
#include "menu/frame/top_bar.h"
#include "menu/frame/turn_page_control.h"
#include "menu/main/op_lock.h"
#include "online/neighbours/user_shop_cache.h"
#include "songselect/challenge/challenge_control.h"
#include "tests/frontend/mainmenu/main_menu_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/conditions/ui_game_services.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::MainMenuWorld;

constexpr const char* kTestPage = "MenuTestPage";

// A scene of the test's own that a page may lead to.
class TestPage : public engine::Behaviour {};

void RegisterTestPage() {
  engine::SceneLoader::Current().Register(kTestPage,
                                          [] { engine::World::Current().Create(kTestPage).AddComponent<TestPage>(); });
}

std::string Centred(const MainMenuControl& menu) { return menu.mainPageButtons[menu.carousel().CentredPage()].tipText; }

menu::MainPageButtonControl* ViewAt(const MainMenuControl& menu, int position) {
  for (const auto& view : menu.mainPageButtonControls())
    if (view && view->pageIndex == position) return view.Get();
  return nullptr;
}

std::vector<int> ButtonPositions(const MainMenuControl& menu) {
  std::vector<int> positions;
  for (const auto& view : menu.mainPageButtonControls())
    if (view) positions.push_back(view->pageIndex);
  std::sort(positions.begin(), positions.end());
  return positions;
}

TEST(MainMenuScreen, SwipesGlideThroughEveryPageAndWrapKeepingOnlyNearbyButtons) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Centred(*menu), "mainMenu.start");
  EXPECT_EQ(ButtonPositions(*menu), (std::vector<int>{-1, 0, 1}));
  EXPECT_TRUE(menu->OnStartPage());
  const char* order[] = {"mainMenu.collections", "mainMenu.challenge", "mainMenu.comingSoon", "mainMenu.start"};
  for (const char* expected : order) {
    w.SwipeToNext();
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(Centred(*menu), expected);
    EXPECT_LE(menu->mainPageButtonControls().size(), 3u) << "only the positions round the glide";
    // The centred view's picture (lent again from its pool on the way round) stands inside its plate.
    menu::MainPageButtonControl* view = ViewAt(*menu, menu->carousel().Centre());
    ASSERT_TRUE(view && view->imagePos && !view->imagePos->children().empty());
    w.world.runtime().Get<engine::CanvasSystem>().UpdateLayout();
    const auto plate = engine::RectTransform::Of(view->gameObject()).WorldCorners();
    const auto picture = engine::RectTransform::Of(*view->imagePos->children().front()).WorldCorners();
    EXPECT_GE(picture[0].x, plate[0].x) << expected;
    EXPECT_LE(picture[2].y, plate[2].y) << expected;
    EXPECT_GE(picture[0].y, plate[0].y) << expected;
    EXPECT_FALSE(menu->OnStartPage() && std::string(expected) != "mainMenu.start");
  }
  EXPECT_FLOAT_EQ(menu->carousel().nowPage, 4) << "the fifth position shows the first page again";
  w.SwipeToPrevious();
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.comingSoon");
  EXPECT_LE(engine::ObjectPools::Current().CreatedCount(menu::MainPageButtonControl::kPool), 4)
      << "returned buttons are lent again";
}

TEST(MainMenuScreen, ASlowShortDragGlidesBackAndAFlickTurns) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  // 0.4 screen widths (2.25 tenths of the height) in 4 s: short of half a page and slow.
  w.Swipe({700, 1000}, {268, 1000}, 4.0);
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.start");
  // 0.2 screen widths in a tenth of a second.
  w.Swipe({500, 1000}, {716, 1000}, 0.1);
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.comingSoon") << "a flick to the right shows the previous page";
}

TEST(MainMenuScreen, TurnPageButtonsAndTheIndicatorTurnPages) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  ASSERT_TRUE(w.Tap("MainMenu/TurnPage/Right"));
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.collections");
  ASSERT_TRUE(w.Tap("MainMenu/TurnPage/Left"));
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.start");
  // Item 2 stands right of the centre: the next page.
  ASSERT_TRUE(w.Tap("MainMenu/Indicator/Item2"));
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.collections");
  ASSERT_TRUE(w.Tap("MainMenu/Indicator/Item0"));
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.start");
  // Hidden while moving is disallowed: the buttons take no touches.
  menu->SetAllowMove(false);
  EXPECT_FALSE(menu::TurnPageControl::instance()->cooldown().showing());
  w.world.StepFor(0.3);
  ASSERT_TRUE(w.Tap("MainMenu/TurnPage/Right"));
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.start");
}

TEST(MainMenuScreen, APageWithoutItsSceneInThisBuildStaysOnTheMenuHoldingNothing) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  // The start page leads to a scene this build lacks: its check passes, then its scene is missing.
  ASSERT_FALSE(menu->mainPageButtons.empty());
  menu->mainPageButtons[0].targetScene = "DiscSelectNotBuilt";
  ASSERT_FALSE(engine::SceneLoader::Current().IsRegistered("DiscSelectNotBuilt"));
  ASSERT_TRUE(ViewAt(*menu, 0));
  const auto centre = w.ui.CentreOf(ViewAt(*menu, 0)->gameObject());
  ASSERT_TRUE(centre);
  w.TapAt(*centre);
  w.world.StepFor(0.3);
  EXPECT_TRUE(menu->Working());
  EXPECT_TRUE(menu->gameObject().activeInHierarchy());
  EXPECT_FALSE(menu->onPredicate());
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  EXPECT_TRUE(w.world.log().ContainsSubstring("the scene `DiscSelectNotBuilt` of page 0 is not available"));
  EXPECT_EQ(engine::SceneLoader::Current().activeScene().name, MainMenuControl::kSceneName);
}

TEST(MainMenuScreen, AnEnteredPageRunsItsEventThenGivesTheCountsBack) {
  MainMenuWorld w;
  RegisterTestPage();
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  menu->mainPageButtons[0].targetScene = kTestPage;
  // The test page checks nothing before it is entered (the disc selection's own check waits for it).
  menu->mainPageButtons[0].predicator = &menu->gameObject().AddComponent<menu::MainPageButtonPredicator>();
  bool blockedDuringEvent = false;
  menu->mainPageButtons[0].onClick.AddListener([&] { blockedDuringEvent = TouchBlocker::Blocked(); });
  menu->OnClickMainPageButton(0);
  EXPECT_FALSE(menu->Working());
  EXPECT_TRUE(TouchBlocker::Blocked()) << "the switch holds input";
  ASSERT_TRUE(w.world.StepUntil([] { return engine::SceneLoader::Current().activeScene().name == kTestPage; }));
  w.world.StepFor(0.2);
  EXPECT_TRUE(blockedDuringEvent) << "the page's event runs before the counts are given back";
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  EXPECT_FALSE(menu->gameObject().activeInHierarchy()) << "the page's event hid the kept menu";
  // The page's screen returns: it switches the kept menu on and goes to "FakeMainMenu".
  menu->Reactivate();
  ASSERT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(MainMenuControl::kReturnScene, 0));
  ASSERT_TRUE(w.world.StepUntil(
      [] { return engine::SceneLoader::Current().activeScene().name == MainMenuControl::kReturnScene; }));
  w.world.StepFor(0.2);
  EXPECT_TRUE(menu->Working());
  EXPECT_TRUE(menu->gameObject().activeInHierarchy());
  EXPECT_EQ(MainMenuControl::Instance(), menu) << "the same kept menu";
}

TEST(MainMenuScreen, HoldingTheCentrePageClicksItAndRecordsTheFinger) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  // To the page still to come, whose click shows "stay tuned".
  menu->StartLerpPage(-1);
  ASSERT_TRUE(w.Settle());
  ASSERT_EQ(Centred(*menu), "mainMenu.comingSoon");
  ASSERT_TRUE(ViewAt(*menu, -1));
  const auto at = w.ui.CentreOf(ViewAt(*menu, -1)->gameObject());
  ASSERT_TRUE(at);
  w.Finger(engine::TouchPhase::Began, *at, 4);
  w.world.StepFor(0.4, 1.0 / 60);
  EXPECT_FALSE(WindowControl::HasActiveWindow()) << "not yet";
  w.world.StepFor(0.2, 1.0 / 60);
  EXPECT_EQ(menu->HoldingOutFingerId(), 4);
  EXPECT_TRUE(WindowControl::HasActiveWindow()) << "the held page's click";
  w.Finger(engine::TouchPhase::Ended, *at, 4);
  w.world.Step();
}

TEST(MainMenuScreen, OneMenuActionPerFrame) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  menu->StartLerpPage(2);
  ASSERT_TRUE(w.Settle());
  menu->OnClickMainPageButton(3);  // takes the frame's action
  menu->LogOut();                  // refused: would glide to the start page
  EXPECT_FLOAT_EQ(menu->carousel().targetValue, 2);
  w.world.Step();
  menu->LogOut();
  EXPECT_FLOAT_EQ(menu->carousel().targetValue, 0) << "the back action on another page glides to the start";
  w.world.Step();
  menu->StartLerpPage(1);
  menu->OnClickMainPageButton(1);
  EXPECT_FALSE(menu::OpLock::MainMenu().taken()) << "a click while gliding is refused before the lock";
}

TEST(MainMenuScreen, TheBackKeyOnAnotherPageGlidesToTheStartPage) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  menu->StartLerpPage(-2);
  ASSERT_TRUE(w.Settle());
  ASSERT_EQ(Centred(*menu), "mainMenu.challenge");
  w.feed->events.push_back(engine::InputEvent::Escape());
  w.world.Step();
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.start");
  EXPECT_FLOAT_EQ(menu->carousel().targetValue, -4) << "the nearest position that shows it";
}

TEST(MainMenuScreen, TheSecondBatchStartsOnTheThirdPageUntilLevel1008IsPassed) {
  MainMenuWorld w({.userBatch = 2, .progress = {{1007, true}}});
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  EXPECT_EQ(Centred(*menu), "mainMenu.challenge");
  EXPECT_TRUE(menu->carousel().Hidden(0));
  EXPECT_TRUE(menu->carousel().Hidden(1));
  EXPECT_EQ(ButtonPositions(*menu), (std::vector<int>{1, 2, 3}));
  w.SwipeToNext();
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.comingSoon");
  w.SwipeToNext();
  ASSERT_TRUE(w.Settle());
  EXPECT_EQ(Centred(*menu), "mainMenu.challenge") << "two pages wrap round";
  // The challenge upload shows them again through the hook the menu installs, the centred page kept.
  const auto& showAgain = ChallengeControl::InstalledPageButtonHidden();
  ASSERT_TRUE(showAgain);
  showAgain(0, false);
  showAgain(1, false);
  EXPECT_EQ(Centred(*menu), "mainMenu.challenge");
  EXPECT_EQ(menu->carousel().n(), 4);
  menu->SetMainPageButtonHidden(2, true);
  EXPECT_TRUE(w.world.log().ContainsSubstring("SetMainPageButtonHidden: cannot set current button hidden"));
  menu->SetMainPageButtonHidden(7, true);
  EXPECT_TRUE(w.world.log().ContainsSubstring("SetMainPageButtonHidden: index 7 out of range [0, 4)"));
  // Back from the start page leaves for the title, which holds input until it gives it back.
  ASSERT_TRUE(w.world.StepUntil([&] { return !menu->carousel().Hidden(0); }));
  menu->SetMainPageButtonHidden(0, false);
  w.world.Step();
  menu->LogOut();
  ASSERT_TRUE(w.Settle());
  w.world.Step();
  menu->LogOut();
  EXPECT_EQ(engine::SceneLoader::Current().activeScene().name, "FakeGameStart");
  EXPECT_TRUE(TouchBlocker::Blocked());
}

TEST(MainMenuScreen, TheStartPageCountsNewSongsAndShowsItsDot) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  const int count = SaveManagement::Current().LoadInt(SaveManagement::NewSongCountKey("u-1"), -1);
  // The demo's new levels on visible discs: lumen, fl57 to fl59 (First Light), tidewalk and dc04.
  EXPECT_EQ(count, 6);
  ASSERT_TRUE(ViewAt(*menu, 0));
  engine::GameObject* dot = ViewAt(*menu, 0)->newHintDot.Get();
  ASSERT_TRUE(dot);
  EXPECT_TRUE(dot->activeSelf());
  SaveManagement::Current().SaveInt(SaveManagement::NewSongCountKey("u-1"), 0);
  menu->UpdateHintDot();
  EXPECT_FALSE(dot->activeSelf());
}

TEST(MainMenuScreen, BannersRideWithTheirPagesAndHideAwayFromTheMenu) {
  MainMenuWorld w;
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  menu::BannerControl* banners = menu::BannerControl::instance();
  ASSERT_TRUE(banners);
  std::map<std::string, bool> shown;
  for (const auto& entry : banners->banners()) shown[entry.banner.id] = entry.view && entry.view->show();
  EXPECT_EQ(shown.size(), 4u) << "every listed banner has its template";
  EXPECT_FALSE(shown["autoUnlock"]) << "nothing is being unlocked";
  EXPECT_TRUE(shown["welcome"]);
  EXPECT_FALSE(shown["kelvaro"]) << "no disc is open";
  EXPECT_TRUE(shown["notice"]);
  ASSERT_EQ(banners->bannerMoves().at(0).size(), 1u);
  const auto& welcome = banners->bannerMoves().at(0).front();
  const auto& notice = banners->bannerMoves().at(2).front();
  EXPECT_FLOAT_EQ(welcome->anchorMin().x, 0);
  EXPECT_FLOAT_EQ(notice->anchorMin().x, 2);
  menu->StartLerpPage(2);
  ASSERT_TRUE(w.Settle());
  w.world.Step();
  EXPECT_FLOAT_EQ(welcome->anchorMin().x, -2);
  EXPECT_FLOAT_EQ(notice->anchorMin().x, 0) << "the page's banner is centred with it";
  EXPECT_TRUE(menu::TopBar::controller()->isShown());
  // Leaving for a page hides the riding banners.
  RegisterTestPage();
  menu->mainPageButtons[2].targetScene = kTestPage;
  menu->OnClickMainPageButton(2);
  for (const auto& entry : banners->banners()) {
    if (entry.banner.flags.moveWithMainMenuButton) {
      EXPECT_FALSE(entry.view->show()) << entry.banner.id;
    }
  }
}

TEST(MainMenuScreen, TheShopDotRisesWhenTheShopsRefreshTimePasses) {
  MainMenuWorld w;
  UserShopInfo shop;
  shop.refreshTime = "2026-12-27 12:00:00";
  shop.refreshDateTime = engine::Time::Current().wallClock().LocalNow() + std::chrono::seconds(2);
  UserShopCache::SetUserShopInfo(shop);
  SaveManagement::Current().SaveString(SaveManagement::ShopRefreshTimeKey("u-1"), "2026-12-27 12:00:00");
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  menu->StartLerpPage(1);
  ASSERT_TRUE(w.Settle());
  ASSERT_TRUE(ViewAt(*menu, 1));
  engine::GameObject* dot = ViewAt(*menu, 1)->newHintDot.Get();
  ASSERT_TRUE(dot);
  EXPECT_FALSE(dot->activeSelf()) << "the stored refresh time is the shop's";
  // The manual wall clock does not move with the frames: move it past the refresh.
  w.world.wallClock().Set(w.world.wallClock().UtcNow() + std::chrono::seconds(5));
  w.world.StepFor(2.5);
  EXPECT_TRUE(dot->activeSelf());
  EXPECT_EQ(SaveManagement::Current().LoadInt(SaveManagement::ShopRefreshKey("u-1"), 0), 1);
}

}  // namespace
}  // namespace qylvane

namespace qylvane {
namespace {

// The banners as a fresh pass sees them.
std::map<std::string, bool> BannersShown() {
  std::map<std::string, bool> shown;
  for (const auto& entry : menu::BannerControl::instance()->banners())
    shown[entry.banner.id] = entry.view && entry.view->show();
  return shown;
}

TEST(MainMenuBanners, TheAutoUnlockBannerShowsTheTrackAndNeverRewritesTheUsersTarget) {
  testing::MainMenuWorld w;
  QylvaneProductInfo track;
  track.id = 901;
  track.content = "emberline";
  QylvaneProductInfo gone;
  gone.id = 902;
  gone.content = "no.such.level";
  w.user->getProducts = {{0, {track, gone}}};
  PaymentService::Init(w.user);
  w.user->unlockInfo = {901, 0.25f};
  MainMenuControl* menu = w.Enter();
  ASSERT_TRUE(menu);
  // In the song details the auto-unlock banner may stay; riding banners follow the menu instead.
  UIGameServices::Current().currentSelectedSong = [] { return std::string("emberline"); };
  menu::BannerControl::UpdateBannerStatus();
  auto shown = BannersShown();
  EXPECT_TRUE(shown["autoUnlock"]);
  EXPECT_TRUE(shown["notice"]);
  auto* view = dynamic_cast<menu::AutoUnlockBannerControl*>(menu::BannerControl::instance()->banners()[0].view.Get());
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->nameText->text().empty());
  EXPECT_FLOAT_EQ(view->progressMask->fillAmount(), 0.75f);
  // A product naming no level of the catalogue: hidden, the user's target left as the server set it.
  w.user->unlockInfo.current = 902;
  menu::BannerControl::UpdateBannerStatus();
  EXPECT_FALSE(BannersShown()["autoUnlock"]);
  EXPECT_EQ(w.user->unlockInfo.current, 902);
  // With the global flag off only the banners that ignore it remain (none in song details).
  UIGameServices::Current().currentSelectedSong = [] { return std::string(); };
  menu->SetAllowMove(false);
  shown = BannersShown();
  EXPECT_FALSE(shown["welcome"]);
  EXPECT_TRUE(shown["notice"]);
}

}  // namespace
}  // namespace qylvane
