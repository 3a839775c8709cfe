// The challenge screen on a booted world with the demo pack's challenge table, driven by widget taps,
// scripted finger drags and the back key: its entry, the cards' fill, the row's drag and snap, the
// play road up to the level and its refusals, a chart that cannot load, a run that is not uploaded,
// and the way back to the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "gameplay/modes/challenge_in_level_controller.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/in_level_controller.h"
#include "songselect/challenge/challenge_series_item.h"
#include "songselect/scene/play_back_lock.h"
#include "tests/songselect/challenge/challenge_world.h"
#include "tests/songselect/grid/scripted_fingers.h"
#include "tests/support/frame_pump.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/node.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {
namespace {

using testing::ChallengeWorld;
using testing::LevelSelectWorld;

// Drives the challenge screen through simulated time and checks it by card places, card texts and
// the locks it holds. The screen tests share a fixture that owns one world. The stored level id
// decides which card the row opens on, so a test saves that id, or swaps the level table, before
// entering. Many checks come in pairs around a moment: one wait ends just before a change and the
// next just after it, which pins the timing without naming an exact frame. The last test builds a
// series tab by hand and needs no challenge screen.
constexpr float kStep = ChallengeControl::oneDistance * 1080;

// Anchored x inside the row, where the card at index i rests at i * kStep: 1003 is third, so it
// rests at 2 * kStep. A missing card gives -1e9, which no resting place equals, so the equality
// checks fail instead of reading a null card.
float CardX(int32_t levelId) {
  ChallengeLevelItem* card = ChallengeWorld::Item(levelId);
  return card ? engine::RectTransform::Of(card->gameObject()).anchoredPosition().x : -1e9f;
}

// An unset text reads as an empty string, so a comparison with a real caption fails cleanly
// instead of dereferencing null.
std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text() : std::string(); }

class ChallengeScreen : public ::testing::Test {
 protected:
  // The 1.5 seconds outlast the entry animation, which the first test finds finished after about
  // 1.4, so the centre card is unfolded when this returns. The pointer comes back unchecked; a
  // caller has to assert it before use.
  ChallengeControl* EnterAndSettle() {
    ChallengeControl* screen = cw.Enter();
    cw.w.world.StepFor(1.5);
    return screen;
  }

  ChallengeWorld cw;
};

TEST_F(ChallengeScreen, EnteredFromTheMenuTheRowOpensOnTheStoredLevelWhoseCardUnfoldsAsItsNeighboursSlideOut) {
  ChallengeControl::SaveLastLevelId(1004);
  ChallengeControl* screen = cw.Enter();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->challengeLevelItems().size(), 8u) << "the first series only";
  // Carousel positions count cards from zero, so 1004, the fourth card of the series, is position
  // 3.
  EXPECT_FLOAT_EQ(screen->carousel().newPosition, 3.0f);
  cw.w.world.Step();
  EXPECT_TRUE(screen->playLevelsIntro());
  cw.w.world.StepFor(0.3);
  // The neighbours start near the centre card at 3 * kStep and move outwards. Partway through,
  // 1003 is therefore still right of its place at 2 * kStep and 1005 still left of its place at 4
  // * kStep.
  EXPECT_GT(CardX(1003), 2 * kStep) << "the neighbours come from behind the centre card";
  EXPECT_LT(CardX(1005), 4 * kStep);
  // No card counts as current until it has unfolded, which happens between 0.3 and 0.9 seconds
  // after the entry.
  EXPECT_EQ(screen->currentLevelItem(), nullptr);
  cw.w.world.StepFor(0.6);
  ASSERT_NE(screen->currentLevelItem(), nullptr);
  EXPECT_EQ(screen->currentLevelItem()->LevelId(), 1004);
  EXPECT_TRUE(screen->currentLevelItem()->IsExpand());
  cw.w.world.StepFor(0.5);
  EXPECT_FALSE(screen->playLevelsIntro());
  EXPECT_FLOAT_EQ(CardX(1003), 2 * kStep);
  EXPECT_FLOAT_EQ(CardX(1005), 4 * kStep);

  const ChallengeLevelItem& card = *ChallengeWorld::Item(1004);
  EXPECT_EQ(TextOf(card.title), "Lumen Climb");
  EXPECT_EQ(TextOf(card.buttonText), "Start the challenge");
  EXPECT_EQ(TextOf(card.conditionTexts[0]), "Hit 70 % of the notes");
  EXPECT_TRUE(card.conditionTextObjs[0]->activeSelf());
  EXPECT_FALSE(card.conditionTextObjs[1]->activeSelf()) << "one condition, one line";
  EXPECT_EQ(TextOf(card.dropDotNum), "x15");
  EXPECT_EQ(TextOf(card.icon->littleText), "Challenge 2");
  EXPECT_EQ(TextOf(ChallengeWorld::Item(1005)->buttonText), "Start the topic");
}

TEST_F(ChallengeScreen, AStoredLevelOutsideTheSeriesOpensTheRowOnItsFirstCard) {
  // Covers no stored level (0), an id outside the first series (2001) and an id that matches no
  // card (4242).
  for (int32_t stored : {0, 2001, 4242}) {
    SCOPED_TRACE(stored);
    ChallengeControl::SaveLastLevelId(stored);
    ChallengeControl* screen = cw.Enter();
    ASSERT_TRUE(screen);
    EXPECT_FLOAT_EQ(screen->carousel().newPosition, 0.0f);
    cw.w.world.StepFor(1.0);
    ASSERT_NE(screen->currentLevelItem(), nullptr);
    EXPECT_EQ(screen->currentLevelItem()->LevelId(), 1001);
    // The screen has to be left before the next round can enter it afresh; the second that follows
    // lets the outro and the scene change finish.
    ASSERT_TRUE(screen->Back());
    cw.w.world.StepFor(1.0);
  }
}

TEST_F(ChallengeScreen, AnEmptySeriesShowsNoCardAndRefusesEveryPlay) {
  std::vector<ChallengeLevelInfo> secondOnly;
  // Drops the first series from the table, the one whose cards the row shows, so the screen opens
  // with nothing to fill it.
  for (const ChallengeLevelInfo& level : ChallengeWorld::PackTable())
    if (level.series != 1) secondOnly.push_back(level);
  ChallengeWorld::SetTable(secondOnly, {});
  ChallengeControl* screen = EnterAndSettle();
  ASSERT_TRUE(screen);
  EXPECT_TRUE(screen->challengeLevelItems().empty());
  EXPECT_EQ(screen->currentLevelItem(), nullptr);
  EXPECT_EQ(ChallengeControl::LoadLastLevelId(), 0) << "nothing to choose";
  // The level is a real entry of the table but has no card here, so the request must be refused
  // without leaving a touch count behind.
  screen->PlayLevel(secondOnly.front());
  EXPECT_FALSE(screen->onPlay());
  cw.w.world.StepFor(0.5);
  EXPECT_FALSE(TouchBlocker::Blocked());
}

TEST_F(ChallengeScreen, ADraggedRowSnapsToTheNextCardWhichUnfoldsAfterItsColdTime) {
  ChallengeControl::SaveLastLevelId(1001);
  ChallengeControl* screen = EnterAndSettle();
  ASSERT_TRUE(screen);
  // The test keeps its own share of the source, so it can go on moving the finger after the input
  // system has taken it.
  auto fingers = std::make_shared<testing::ScriptedFingers>();
  cw.w.world.runtime().Get<engine::Input>().SetSource(fingers);
  // Slowly, 0.6 of a card to the left: little fling, the nearest card is the next one.
  fingers->Put(1, engine::TouchPhase::Began, {800, 900});
  cw.w.world.Step();
  for (int i = 1; i <= 90; ++i) {
    // Ninety moves of 7.2 add up to 648, so the finger ends at 800 - 648 = 152. The release below
    // uses that same point and adds no travel of its own.
    fingers->Put(1, engine::TouchPhase::Moved, {800 - 7.2f * i, 900});
    cw.w.world.Step();
  }
  EXPECT_NEAR(screen->carousel().newPosition, 0.6f, 1e-3);
  EXPECT_EQ(screen->currentLevelItem(), nullptr) << "the first card folded as the row left it";
  EXPECT_FALSE(ChallengeWorld::Item(1001)->IsExpand());
  fingers->Put(1, engine::TouchPhase::Ended, {152, 900});
  cw.w.world.StepFor(1.0);
  // 0.6 is nearer to 1 than to 0, so the row settles on the second card, index 1.
  EXPECT_EQ(screen->carousel().targetItemIndex, 1);
  EXPECT_FLOAT_EQ(screen->carousel().newPosition, 1.0f);
  ASSERT_NE(screen->currentLevelItem(), nullptr);
  EXPECT_EQ(screen->currentLevelItem()->LevelId(), 1002);
  engine::GameObject* row = engine::testing::WidgetDriver::Find(ChallengeWorld::Path("Content/Row"));
  // The row moves against the carousel position: at position 1 it stands one step to the left,
  // which brings the second card to the centre.
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(*row).anchoredPosition().x, -kStep);
}

TEST_F(ChallengeScreen, PlayingTheUnfoldedCardShowsTheCutInAndHandsTheLevelToTheChallengeController) {
  ChallengeControl::SaveLastLevelId(1002);
  ChallengeControl* screen = EnterAndSettle();
  ASSERT_TRUE(screen);
  // The folded card's play button still exists, so it is the details group refusing raycasts that
  // keeps it from being pressed.
  EXPECT_FALSE(ChallengeWorld::Item(1004)->details->blocksRaycasts()) << "a folded card's play takes no touch";
  ASSERT_TRUE(cw.Tap(ChallengeWorld::Card(1002) + "/Details/Play"));
  EXPECT_TRUE(screen->onPlay());
  // A started play takes several holds at once: the back key, touch and toasts. They end at
  // different times, as the checks after the cut-in show.
  EXPECT_TRUE(PlayBackLock::Current().Held());
  EXPECT_TRUE(TouchBlocker::Blocked());
  EXPECT_FALSE(ToastControl::AllowShowToast());
  EXPECT_EQ(ChallengeControl::LoadLastLevelId(), 1002);
  EXPECT_TRUE(screen->levelCutIn->activeInHierarchy());
  EXPECT_EQ(TextOf(screen->cutInTitle), "Ember Trial");
  EXPECT_EQ(TextOf(screen->litTitle), "Challenge 1");
  EXPECT_EQ(screen->currentLevelItem(), nullptr) << "the card folds into the cut-in";

  cw.w.world.StepFor(2.3);
  // The hand-over falls between 2.3 and 2.6 seconds after the tap, so the level cannot start while
  // the cut-in is still running.
  EXPECT_FALSE(InLevelControl::Instance()->controllerSet);
  cw.w.world.StepFor(0.3);
  ASSERT_TRUE(InLevelControl::Instance()->controllerSet);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "the cut-in's touch count is given back";
  EXPECT_TRUE(BottomBar::BackLock().Locked()) << "the play's back count is not";
  // The chart text loads on the asset system's own time.
  ASSERT_TRUE(
      testing::StepUntil(cw.w.world, [] { return GameManager::CurrentSceneManager()->nextScene() == "Level"; }));
  // Asks for the start parameters directly, as soon as the level is the next scene, to see what
  // the challenge controller prepared.
  const InsideLevelParams params = InLevelControl::Instance()->LevelStart(nullptr);
  EXPECT_EQ(params.gameplayId, "challenge_play");
  EXPECT_EQ(params.musicId, "challenge.ember_trial");
  EXPECT_FALSE(params.chart.lines.empty());
}

TEST_F(ChallengeScreen, APlayIsRefusedOnAGuideDuringADragAndOnceAPlayHasStarted) {
  ChallengeControl::SaveLastLevelId(1003);
  ChallengeControl* screen = EnterAndSettle();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(screen->currentLevelItem());
  // The tap itself lands, so the assertion passes; the refusal shows in onPlay staying false.
  ASSERT_TRUE(cw.Tap(ChallengeWorld::Card(1003) + "/Details/Play"));
  EXPECT_FALSE(screen->onPlay()) << "a guide card never plays";

  const ChallengeLevelInfo* table1004 = ChallengeControl::ChallengeLevelTable()->GetLevelById(1004);
  // 1003 is the unfolded card, so a request for 1004 is turned down although 1004 is a valid level
  // with a card in the row.
  screen->PlayLevel(*table1004);
  EXPECT_FALSE(screen->onPlay()) << "a card that is not unfolded";
  const ChallengeLevelInfo* table1002 = ChallengeControl::ChallengeLevelTable()->GetLevelById(1002);
  ASSERT_TRUE(table1002);
  // The stored id is read on entry, so saving 1002 and entering again is what makes its card the
  // unfolded one.
  ChallengeControl::SaveLastLevelId(1002);
  ASSERT_TRUE(screen->Back());
  cw.w.world.StepFor(1.0);
  screen = EnterAndSettle();
  screen->PlayLevel(*table1002);
  ASSERT_TRUE(screen->onPlay());
  // Had this request taken a second touch count, the cut-in would give back one and leave input
  // blocked after the three seconds.
  screen->PlayLevel(*table1002);
  cw.w.world.StepFor(3.0);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "the second request took nothing";
}

TEST_F(ChallengeScreen, AChartThatCannotLoadTellsThePlayerAndRemovesTheCutIn) {
  std::vector<ChallengeLevelInfo> levels = ChallengeWorld::PackTable();
  for (ChallengeLevelInfo& level : levels)
    if (level.id == 1002) level.chartId = "not_in_the_pack";
  ChallengeWorld::SetTable(levels, {});
  ChallengeControl::SaveLastLevelId(1002);
  ChallengeControl* screen = EnterAndSettle();
  ASSERT_TRUE(cw.Tap(ChallengeWorld::Card(1002) + "/Details/Play"));
  // Holds the object itself, because the reference turns false once the object is destroyed,
  // whatever the screen's own field then says.
  engine::Ref<engine::GameObject> cutIn = screen->levelCutIn;
  // Waits for the popup by condition, not by a fixed time, because the load decides when it
  // appears.
  ASSERT_TRUE(testing::StepUntil(cw.w.world, [] { return WindowStack::Current().Top() != nullptr; }));
  WindowControl* popup = WindowStack::Current().Top();
  EXPECT_NE(popup->tipTextText->text().find("(0)"), std::string::npos) << popup->tipTextText->text();
  popup->Submit(1);
  cw.w.world.StepFor(0.5);
  EXPECT_FALSE(cutIn) << "the cut-in goes after the popup";
}

TEST_F(ChallengeScreen, BackFromASkippedRunTheCardOfTheLevelReopensAndNothingIsUploaded) {
  ChallengeControl::SaveLastLevelId(1004);
  // Stands in for the back count that a play takes at its start. It and the finished run must be
  // in place before the entry, which is when the screen picks them up.
  PlayBackLock::Current().Take();
  cw.w.world.Create("Run").AddComponent<testing::StandInRun>().result.skip = true;

  ChallengeControl* screen = cw.Enter();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(PlayBackLock::Current().Held()) << "the play's back count is given back";
  EXPECT_FALSE(screen->playLevelsIntro()) << "no entry animation after a play";
  EXPECT_TRUE(TouchBlocker::Blocked());
  cw.w.world.StepFor(1.1);
  EXPECT_FALSE(TouchBlocker::Blocked()) << "a second after the return";
  ASSERT_NE(screen->currentLevelItem(), nullptr);
  EXPECT_EQ(screen->currentLevelItem()->LevelId(), 1004);
  EXPECT_TRUE(screen->currentLevelItem()->IsExpand());
  EXPECT_FALSE(screen->recordChanged());
}

TEST_F(ChallengeScreen, TheBackKeyLeavesForTheMainMenuAfterTheOutro) {
  ChallengeControl* screen = EnterAndSettle();
  ASSERT_TRUE(screen);
  cw.w.ui.BackKey();
  EXPECT_EQ(screen->phase(), kit::Screen::Phase::Exiting);
  EXPECT_TRUE(BottomBar::BackLock().Locked());
  // The scene change falls between 0.6 and 0.9 seconds after the key; until then the menu is not
  // loaded.
  cw.w.world.StepFor(0.6);
  EXPECT_FALSE(LevelSelectWorld::SceneLoaded(ChallengeControl::kMenuScene));
  cw.w.world.StepFor(0.3);
  EXPECT_TRUE(LevelSelectWorld::SceneLoaded(ChallengeControl::kMenuScene));
  EXPECT_FALSE(LevelSelectWorld::SceneLoaded(ChallengeControl::kSceneName));
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  EXPECT_FALSE(TouchBlocker::Blocked());
}

TEST_F(ChallengeScreen, TheFinalHintShowsForNewcomersUntilTheFinalLevelIsPassed) {
  cw.w.user->userBatch = 2;
  ChallengeControl* screen = EnterAndSettle();
  EXPECT_TRUE(ChallengeWorld::Shown("Content/FinalHint"));
  ASSERT_TRUE(screen->Back());
  cw.w.world.StepFor(1.0);
  // The pass is put in place while the screen is closed, so the next entry fills card 1008 as
  // already passed.
  ChallengeWorld::SetTable(ChallengeWorld::PackTable(), {{1008, true}});
  EnterAndSettle();
  EXPECT_FALSE(ChallengeWorld::Shown("Content/FinalHint"));
  EXPECT_EQ(TextOf(ChallengeWorld::Item(1008)->buttonText), "Retry");
  EXPECT_TRUE(ChallengeWorld::Item(1008)->dropGrayMasks[0]->activeSelf());
  EXPECT_TRUE(ChallengeWorld::Item(1008)->conditionDoneMarks[0]->activeSelf());
}

TEST(ChallengeSeriesTab, ShowsItsSeriesAndPlaysItsSetOnEveryRequest) {
  testing::LevelSelectWorld w;
  kit::Node root(w.world.Create("Tab"));
  root.ScreenCanvas(kit::SortingLayer::Screen);
  auto& tab = root.Add<ChallengeSeriesItem>();
  root.Label("Title", kit::Fill(), kit::Theme::Game().Title()).Bind(tab.title);
  // The intro and the outro fade this same group, so its alpha tells which of them ran last. Each
  // takes 0.2 seconds, which the waits of 0.3 cover.
  engine::CanvasGroup& group = root.AddGroup(0);
  kit::Node intro = root.Child("Intro");
  intro.FadeIn(group, 0.2f);
  tab.intro = intro.Add<TweenOneShootControl>();
  kit::Node outro = root.Child("Outro");
  outro.FadeOut(group, 0.2f);
  tab.outro = outro.Add<TweenOneShootControl>();
  w.world.Step();

  tab.SetInfo(2);
  EXPECT_EQ(tab.Index(), 2);
  EXPECT_EQ(TextOf(tab.title), "挑战2");
  tab.Expand(true);
  w.world.StepFor(0.3);
  EXPECT_FLOAT_EQ(group.alpha(), 1.0f);
  tab.Expand(false);
  w.world.StepFor(0.3);
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
  tab.Expand(false);
  // The tab is already folded at alpha 0, where a replayed fade could not be seen. Raised to 0.5,
  // the alpha returns to 0 only if the second request really plays the outro.
  group.SetAlpha(0.5f);
  w.world.StepFor(0.3);
  EXPECT_FLOAT_EQ(group.alpha(), 0.0f) << "a repeated fold plays again";
}

}  // namespace
}  // namespace qylvane
