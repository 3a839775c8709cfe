// The drawn disc selection on the demo pack, driven as a player would: opened from the main menu's
// page, swiped by scripted fingers (release, fling, wrap, a second finger taking over), turned by its
// buttons and names, entered by a tap or by holding the finger that opened the page, and left back to
// the main menu; also without a visible disc and on the way back from the song selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/save_management.h"
#include "songselect/discs/disc_button_rules.h"
#include "songselect/scene/level_select_control.h"
#include "tests/songselect/discs/disc_select_world.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {
namespace {

using testing::DiscSelectWorld;

// The names contain spaces, so a comma separates them here.
std::string EntryNames(const DiscSelectControl& screen) {
  std::string out;
  for (const auto& disc : screen.discInfos()) out += (out.empty() ? "" : ", ") + disc->Name();
  return out;
}

// A missing item gives a text that matches no short name, so the comparison fails with a readable
// message instead of a null access.
std::string ItemText(int item) {
  engine::GameObject* name =
      engine::testing::WidgetDriver::Find("DiscSelect/Indicator/Item" + std::to_string(item) + "/Face/Name");
  engine::Text* text = name ? name->GetComponent<engine::Text>() : nullptr;
  return text ? text->text() : "(none)";
}

// A missing button or group gives -1, which fails the checks for 0, for 1 and for more than 0
// alike, so an absent button can't pass for a hidden one.
float Alpha(const engine::Ref<DiscEntryButtonControl>& button) {
  return button && button->canvasGroup ? button->canvasGroup->alpha() : -1.0f;
}

// The path of the name that turns the carousel that way; the row keeps the layout it had just before
// the carousel came to rest, so which of the four items it is depends on the side it came from.
std::string TurningName(bool toRight) {
  // An item that takes no taps has an empty `toRight`, which equals neither true nor false, so it
  // is never picked. The path comes back without the screen's root, as Tap expects it.
  for (int i = 0; i < 4; ++i) {
    const std::string path = "Indicator/Item" + std::to_string(i);
    engine::GameObject* o = engine::testing::WidgetDriver::Find("DiscSelect/" + path);
    DiscIndicatorItem* item = o ? o->GetComponent<DiscIndicatorItem>() : nullptr;
    if (item && item->toRight == toRight) return path + "/Face";
  }
  return "(none)";
}

// A load that fails reads as an empty name, so a test that expects a disc's name fails on the
// comparison.
std::string StoredDisc() {
  return SaveManagement::Current().LoadString(SaveManagement::kSelectedDiscName, std::string()).value_or("");
}

TEST(DiscSelectScreen, TwoVisibleDiscsMakeFourEntriesCentredOnTheFirstWithTheirNamesAndCountsShown) {
  DiscSelectWorld d;
  DiscSelectControl* screen = d.EnterFromMenu();
  ASSERT_TRUE(screen);
  EXPECT_EQ(EntryNames(*screen), "First Light, Deep Current, First Light, Deep Current");
  EXPECT_EQ(d.introsPlayed, 1) << "the menu's prepared callback runs once";
  EXPECT_FALSE(DiscSelectControl::FromMainMenu()) << "read and cleared";
  ASSERT_EQ(screen->entryButtons().size(), 4u);
  EXPECT_EQ(Alpha(screen->entryButtons()[0]), 1.0f);
  // The other three entries are a whole entry or more from the centre, which is where a button is
  // hidden.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(Alpha(screen->entryButtons()[i]), 0.0f) << "entry " << i;
  // The name row around entry 0: entries -1, 0, 1, 2; the two neighbours take taps.
  EXPECT_EQ(ItemText(0), "DC");
  EXPECT_EQ(ItemText(1), "FL");
  EXPECT_EQ(ItemText(2), "DC");
  EXPECT_EQ(ItemText(3), "FL");
  // A missing item answers false as well, so the two checks for true are the ones that prove the
  // row is there.
  const auto group = [](int item) {
    engine::GameObject* o = engine::testing::WidgetDriver::Find("DiscSelect/Indicator/Item" + std::to_string(item));
    return o ? o->GetComponent<engine::CanvasGroup>()->blocksRaycasts() : false;
  };
  EXPECT_TRUE(group(0));
  EXPECT_FALSE(group(1));
  EXPECT_TRUE(group(2));
  EXPECT_FALSE(group(3));
  // The counts of the class chosen last (none stored: "EZ").
  const DiscEntryButtonControl& first = *screen->entryButtons()[0];
  // The expected numbers come from the same rules the button uses, so this checks that they reach
  // the right labels; the counting itself is tested without a scene.
  const DiscButtonRules::Counts counts = DiscButtonRules::Count(*first.disc(), "EZ");
  EXPECT_GT(counts.total, 59) << "First Light's sixty songs";
  EXPECT_EQ(first.totalText->text(), std::to_string(counts.total));
  EXPECT_EQ(first.perfectText->text(), std::to_string(counts.fullCombo));
  EXPECT_TRUE(first.bg1Level().has_value()) << "the first picture is up";
}

TEST(DiscSelectScreen, SwipesSnapFlingAndWrapAroundTheFourEntries) {
  struct Case {
    const char* what;
    float from;
    std::vector<float> steps;
    int still;
    int restsOn;
  };
  // 135 pixels are an eighth of the 1080-pixel screen: four make half an entry.
  const std::vector<Case> cases = {
      {"half an entry left, still moving at release: on to entry 1", 800, {-135, -135, -135, -135}, 0, 1},
      {"half an entry left, held still: back to entry 0", 800, {-135, -135, -135, -135}, 6, 0},
      {"right past the middle from entry 0 wraps to entry 3", 200, {135, 135, 135, 135, 135}, 6, 3},
      {"a finger that never moves 1 % of the width", 500, {8}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own world, so the carousel starts from entry 0 and no stored disc carries
    // over.
    DiscSelectWorld d;
    DiscSelectControl* screen = d.EnterFromMenu();
    ASSERT_TRUE(screen);
    d.UseFingers();
    d.Swipe(1, c.from, c.steps, c.still);
    ASSERT_TRUE(d.Settled());
    EXPECT_EQ(screen->carousel().moveTarget(), c.restsOn);
    // Exactly one button may be left visible: a neighbour that keeps some alpha would show that
    // the last layout was not applied.
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(Alpha(screen->entryButtons()[i]), static_cast<int>(i) == c.restsOn ? 1.0f : 0.0f) << "entry " << i;
    engine::RectTransform& centred = *screen->entryButtons()[static_cast<size_t>(c.restsOn)]->rectTransform;
    EXPECT_EQ(centred.anchorMin().x, 0.5f);
    EXPECT_EQ(centred.localScale().x, DiscButtonRules::kFocusedScale);
  }
}

TEST(DiscSelectScreen, MidSwipeTheNextEntryComesInAndASecondFingerTakesOverAtOnce) {
  DiscSelectWorld d;
  DiscSelectControl* screen = d.EnterFromMenu();
  ASSERT_TRUE(screen);
  d.UseFingers();
  // The last argument leaves the finger down. It has gone from 200 to 470, which is where it is
  // lifted below.
  d.Swipe(1, 200, {135, 135}, 0, false);
  // A quarter to the right of entry 0: entry 3 comes in from the left, entry 0 moves right.
  EXPECT_EQ(screen->carousel().movePosition(), -0.25f);
  // The carousel stands at 3.75 once wrapped, so entry 3 is at -0.75 and anchored at 0.125, while
  // entry 0 is at 0.25 and anchored at 0.625.
  EXPECT_GT(Alpha(screen->entryButtons()[3]), 0.0f);
  EXPECT_LT(screen->entryButtons()[3]->rectTransform->anchorMin().x, 0.5f);
  EXPECT_GT(screen->entryButtons()[0]->rectTransform->anchorMin().x, 0.5f);
  // Finger 1 lifts as finger 2 comes down: one frame of change, then finger 2 moves the carousel by
  // six pixels, under the threshold a new swipe would need.
  d.fingers->Put(1, engine::TouchPhase::Ended, {470, 1000});
  d.fingers->Put(2, engine::TouchPhase::Began, {600, 1000});
  d.w.world.Step();
  EXPECT_TRUE(screen->carousel().onMove());
  // Read after the frame of the change, so that the difference below comes from finger 2 alone.
  const float before = screen->carousel().movePosition();
  d.fingers->Put(2, engine::TouchPhase::Moved, {606, 1000});
  d.w.world.Step();
  EXPECT_FLOAT_EQ(screen->carousel().movePosition(), before - 6.0f / 1080);
  d.fingers->Put(2, engine::TouchPhase::Ended, {606, 1000});
  d.w.world.Step();
  ASSERT_TRUE(d.Settled());
  // The change had snapped the swipe to entry 0. Six pixels are far too few to round to another
  // entry, so it is the fling that goes to -1, which wraps to 3.
  EXPECT_EQ(screen->carousel().moveTarget(), 3) << "released moving right";
}

TEST(DiscSelectScreen, TheTurnButtonsAndSideNamesTurnAndOnlyTheCentredDiscIsEntered) {
  DiscSelectWorld d;
  DiscSelectControl* screen = d.EnterFromMenu();
  ASSERT_TRUE(screen);
  // The three turns go 0 to 1, back to 0, then to -1, which wraps to 3. Each waits for the
  // carousel to settle, because the names take taps only at rest.
  ASSERT_TRUE(d.Tap("Turn/TurnRight"));
  ASSERT_TRUE(d.Settled());
  EXPECT_EQ(screen->carousel().moveTarget(), 1);
  ASSERT_TRUE(d.Tap(TurningName(false))) << "the name left of the centre";
  ASSERT_TRUE(d.Settled());
  EXPECT_EQ(screen->carousel().moveTarget(), 0);
  ASSERT_TRUE(d.Tap("Turn/TurnLeft"));
  ASSERT_TRUE(d.Settled());
  EXPECT_EQ(screen->carousel().moveTarget(), 3) << "wraps to the last entry";

  // Entry 3 is centred, so entering entry 1 directly has to be refused by the screen itself and
  // not merely by a button out of reach.
  screen->Forward(1);
  EXPECT_FALSE(screen->leave()) << "a side entry is refused";
  ASSERT_TRUE(d.Tap("Entries/Entry3/Card"));
  EXPECT_TRUE(screen->leave());
  // Entry 3 is the repeat of the second disc, so the name is stored rather than the index, which
  // would mean nothing to the song selection.
  EXPECT_EQ(StoredDisc(), "Deep Current");
  ASSERT_TRUE(d.w.world.StepUntil([] { return LevelSelectControl::Instance() != nullptr; }));
  EXPECT_TRUE(testing::LevelSelectWorld::SceneLoaded(DiscSelectControl::kSceneName)) << "kept for its exit";
  // Both scenes are loaded for a while. Only after the exit has run may the old one be gone and
  // the song selection be the active scene.
  d.w.world.StepFor(0.8);
  EXPECT_FALSE(testing::LevelSelectWorld::SceneLoaded(DiscSelectControl::kSceneName));
  EXPECT_EQ(engine::SceneLoader::Current().activeScene().name, LevelSelectControl::kSceneName);
  EXPECT_EQ(LevelSelectControl::CurrentDisc(), "Deep Current") << "the song selection opens the entered disc";
  // Both locks have to be given back by the end of the switch; one left over would keep touches or
  // the back action dead in the next screen.
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
}

TEST(DiscSelectScreen, HoldingTheFingerThatOpenedThePageEntersAfterThreeTenthsOfASecondWithoutTheSound) {
  struct Case {
    const char* what;
    double holdFor;
    bool enters;
  };
  // The two times lie on either side of the 0.3 s threshold, so the cases differ in nothing but
  // how long the finger stays.
  for (const Case& c : std::vector<Case>{{"held", 0.5, true}, {"lifted at 0.15 s", 0.15, false}}) {
    SCOPED_TRACE(c.what);
    DiscSelectWorld d;
    d.UseFingers();
    // The menu has to know the finger, and the finger has to be down, before the page opens; the
    // screen then recognises it as the one that opened it.
    d.menu->heldFinger = 7;
    d.fingers->Put(7, engine::TouchPhase::Began, {540, 1040});
    DiscSelectControl* screen = d.EnterFromMenu();
    ASSERT_TRUE(screen);
    d.w.world.StepFor(c.holdFor);
    d.fingers->Put(7, engine::TouchPhase::Ended, {540, 1040});
    // The extra half second after the lift gives a wrong entry time to happen, so the case that
    // expects none really proves it.
    d.w.world.StepFor(0.5);
    EXPECT_EQ(screen->leave(), c.enters);
    // The flag follows the way of entering: set when the held finger enters, and left alone when
    // nothing is entered.
    EXPECT_EQ(screen->noForwardSE(), c.enters);
    EXPECT_EQ(LevelSelectControl::Instance() != nullptr, c.enters);
  }
}

TEST(DiscSelectScreen, BackReactivatesTheKeptMenuAndSwitchesToFakeMainMenu) {
  DiscSelectWorld d;
  DiscSelectControl* screen = d.EnterFromMenu();
  ASSERT_TRUE(screen);
  // Turning first makes the stored name differ from the disc the screen opened on, so the check
  // below shows that going back stores the centred disc.
  ASSERT_TRUE(d.Tap("Turn/TurnRight"));
  ASSERT_TRUE(d.Settled());
  ASSERT_TRUE(d.Tap("Back"));
  // The kept menu is woken at the tap itself, before any scene has changed, and exactly once.
  EXPECT_EQ(d.menu->reactivated, 1);
  EXPECT_EQ(StoredDisc(), "Deep Current");
  EXPECT_TRUE(TouchBlocker::Blocked()) << "held for the exit";
  ASSERT_TRUE(d.w.world.StepUntil(
      [] { return engine::SceneLoader::Current().activeScene().name == DiscSelectControl::kFakeMainMenuScene; }));
  // The active scene changes before the locks are given back, so one more frame is needed before
  // checking them.
  d.w.world.Step();
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
}

TEST(DiscSelectScreen, WithoutAVisibleDiscTheNoticeShowsAndBackStillLeaves) {
  testing::LevelSelectWorld::Options options;
  // Without a catalogue there are no discs, so the list of entries is empty.
  options.catalogue = false;
  DiscSelectWorld d(options);
  // This test does by hand what opening from the menu does: it registers a prepared callback and
  // then switches scenes, so that the wait for the callback can be checked without any entry.
  DiscSelectPredicator& predicator = d.w.world.Create("PageButton").AddComponent<DiscSelectPredicator>();
  predicator.OnWaitForPrepare([&d] { ++d.introsPlayed; });
  ASSERT_TRUE(GameManager::CurrentSceneManager()->StartNextScene(DiscSelectControl::kSceneName, 0));
  ASSERT_TRUE(d.w.world.StepUntil([] { return DiscSelectControl::Instance() != nullptr; }));
  d.w.world.StepFor(0.2);
  engine::GameObject* notice = engine::testing::WidgetDriver::Find("DiscSelect/NoDisc");
  ASSERT_TRUE(notice);
  EXPECT_TRUE(notice->activeInHierarchy());
  // The callback has to run even when there is nothing to show; otherwise the menu's intro would
  // never start.
  EXPECT_EQ(d.introsPlayed, 1) << "the menu is not left waiting";
  EXPECT_FALSE(d.Tap("Turn/TurnRight")) << "no turn buttons without discs";
  ASSERT_TRUE(d.Tap("Back"));
  ASSERT_TRUE(d.w.world.StepUntil(
      [] { return engine::SceneLoader::Current().activeScene().name == DiscSelectControl::kFakeMainMenuScene; }));
}

TEST(DiscSelectScreen, TheSongSelectionsBackActionReturnsHereWithoutTheMenusIntro) {
  DiscSelectWorld d;
  // The name is stored before the song selection opens, so that the return has a disc other than
  // the first to find.
  SaveManagement::Current().SaveString(SaveManagement::kSelectedDiscName, "Deep Current");
  LevelSelectControl* songs = d.w.Enter();
  ASSERT_TRUE(songs);
  songs->Leave();
  // The instance exists before its start has finished, so the wait is for `started` too; the
  // carousel's target is read right after.
  ASSERT_TRUE(d.w.world.StepUntil([] {
    DiscSelectControl* screen = DiscSelectControl::Instance();
    return screen && screen->started();
  }));
  DiscSelectControl* screen = DiscSelectControl::Instance();
  // Nothing waits for a prepared screen on this way in, so the menu's callback must not run.
  EXPECT_EQ(d.introsPlayed, 0);
  // Deep Current stands at 1 and at 3 among the four entries, and the first one is taken.
  EXPECT_EQ(screen->carousel().moveTarget(), 1) << "on the disc the song selection showed";
  d.w.world.StepFor(1.0);
  EXPECT_EQ(engine::SceneLoader::Current().activeScene().name, DiscSelectControl::kSceneName);
  EXPECT_EQ(Alpha(screen->entryButtons()[1]), 1.0f);
}

}  // namespace
}  // namespace qylvane
