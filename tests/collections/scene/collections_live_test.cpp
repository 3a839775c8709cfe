// The collections against the running local game server: the main menu's entry check in each of its
// cases (a valid cached shop, a fetch, a server that cannot be reached), and achievements earned by a
// play reaching the open pages through the reply's headers.
#include <gtest/gtest.h>

#include <optional>

#include "collections/achievement/collections_achievement_tab_control.h"
#include "collections/bio/collections_bio_tab_control.h"
#include "online/neighbours/user_shop_cache.h"
#include "tests/collections/live_session.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::CollectionsLiveTest;
using testing::CollectionsWorld;

// Exercises the collections against a live server, stepping frames until each reply arrives. The
// first test takes one predicator through an empty cache, a cache that still holds and a stale one
// with the server stopped; the second reports a play and follows its achievements and titles into
// the open tabs and back to the server. Replies come through callbacks that write to local
// variables, which Await polls, so each request must be awaited before its result is read.
TEST_F(CollectionsLiveTest, TheEntryCheckUsesTheCacheFetchesOrGivesUpAfterFourTries) {
  CollectionsPredicator predicator;
  std::optional<bool> answer;
  int answers = 0;
  // Clears the answer and the count first, so that each check is judged on its own callback and a
  // repeated callback shows up as a count above 1.
  const auto check = [&] {
    answer.reset();
    answers = 0;
    predicator.CheckEnter([&](bool enter) {
      answer = enter;
      ++answers;
    });
  };

  // With no cached shop the check has to fetch one, and the rest of the test builds on the shop
  // that this stores.
  UserShopCache::SetUserShopInfo(std::nullopt);
  check();
  Await([&] { return answer.has_value(); }, "the fetched shop");
  EXPECT_EQ(answer, true);
  ASSERT_TRUE(UserShopCache::UserShopInfo().has_value()) << "the fetch stored the shop";
  EXPECT_FALSE(UserShopCache::UserShopInfo()->shop.empty());

  UserShopInfo valid = *UserShopCache::UserShopInfo();
  // Due exactly now still counts as valid. The answer is read with no Await in between, so the
  // callback has to run before CheckEnter returns.
  valid.refreshDateTime = w.world.wallClock().LocalNow();
  UserShopCache::SetUserShopInfo(valid);
  check();
  EXPECT_EQ(answer, true) << "a shop due this very second still holds: no request, an answer at once";
  EXPECT_EQ(answers, 1);

  // One second in the past is enough to make the shop stale, which forces a request; the server is
  // stopped before the check so that every try fails.
  valid.refreshDateTime = w.world.wallClock().LocalNow() - std::chrono::seconds(1);
  UserShopCache::SetUserShopInfo(valid);
  ASSERT_EQ(server.Stop(), 0);
  const size_t windows = WindowStack::Current().Count();
  check();
  Await([&] { return answer.has_value(); }, "the answer of four failed tries");
  // Steps on after the answer, so that a second callback or another popup would have time to
  // appear and be counted.
  w.world.StepFor(0.2);
  EXPECT_EQ(answer, false);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(WindowStack::Current().Count(), windows + 1) << "one popup";
}

TEST_F(CollectionsLiveTest, AchievementsOfAPlayRebuildTheOpenPagesOnce) {
  CollectionsBioTabControl::SetCardWriter(nullptr);
  CollectionsControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  auto& achievements = dynamic_cast<CollectionsAchievementTabControl&>(*screen->collectionsTabControl->tabs()[0]);
  auto& bio = dynamic_cast<CollectionsBioTabControl&>(*screen->collectionsTabControl->tabs()[1]);
  // The account starts without achievements, so the rows found later come from this play. The
  // reload count is taken now as the baseline.
  ASSERT_TRUE(achievements.rows().empty());
  const int reloads = achievements.reloads();

  // Unset means no reply yet, and an empty string means the request failed; that ends the wait,
  // and the assertion after it reports the failure.
  std::optional<std::string> gameplayId;
  QylvaneServer::GameStart([&](const std::string& id) { gameplayId = id; },
                           [&](const QylvaneServer::ErrorResult&) { gameplayId = ""; });
  Await([&] { return gameplayId.has_value(); }, "game_start");
  ASSERT_FALSE(gameplayId->empty());
  ResultParams run;
  // The play is reported under the id that GameStart gave out, which is why that request has to
  // finish first.
  run.gameplayId = *gameplayId;
  run.trackAssetId = "track.lumen";
  run.difficultyClassName = "EZ";
  run.score = 1000000;
  run.completeRate = 100;
  run.perfect = 40;
  run.maxPerfect = 40;
  run.leftHp = 1;
  bool uploaded = false;
  QylvaneServer::AfterPlay(
      run, [&](const AfterPlayResult&) { uploaded = true; },
      [&](const QylvaneServer::ErrorResult&) { uploaded = true; });
  Await([&] { return uploaded; }, "after_play");
  w.world.Step();

  // However many achievements the reply carries, the page is rebuilt a single time.
  EXPECT_EQ(achievements.reloads(), reloads + 1) << "one rebuild for the reply";
  ASSERT_EQ(achievements.rows().size(), account->user->getOwnAchievements.size());
  ASSERT_FALSE(achievements.rows().empty());
  EXPECT_TRUE(CollectionsWorld::Shown("Contents/Achievement/List/Content/Row0/NewDot"));
  // The titles came with them; the card, which had none, took the first pair once.
  Await([&] { return !bio.rows().empty(); }, "the titles");
  EXPECT_EQ(account->user->qylcard.bioId1, bio.setBio1()->Key());
  // The card's upload runs beside the other requests: ask until the server has it.
  std::optional<User> there;
  // Asks up to 50 times, 0.1 s of stepped time apart. A missing user also ends the loop, and the
  // assertion below reports it; running out of tries shows as unequal bio ids.
  for (int ask = 0; ask < 50; ++ask) {
    there = testing::ServerUser(w.world);
    if (!there || there->qylcard.bioId1 == account->user->qylcard.bioId1) break;
    w.world.StepFor(0.1);
  }
  ASSERT_TRUE(there.has_value());
  EXPECT_EQ(there->qylcard.bioId1, account->user->qylcard.bioId1);
  EXPECT_EQ(there->qylcard.bioId2, account->user->qylcard.bioId2);
}

}  // namespace
}  // namespace qylvane
