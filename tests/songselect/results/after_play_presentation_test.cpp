// The after-play presentation on the test world's manual clock: its stages in order for dot changes of
// 0, +30 and -5, the drop reveal card by card, the extra-data handlers in turn with their waits bounded,
// and a presentation cut short by a tab tap, which releases input and shows no drops.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "songselect/panel/song_panel_hooks.h"
#include "songselect/results/after_play_presentation.h"
#include "tests/songselect/panel/song_panel_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {
namespace {

using Stage = AfterPlayPresentation::Stage;
using testing::SongPanelWorld;

// Input counts as held while either lock is on, so a false answer proves that touches and the back
// action are both released.
bool InputHeld() { return TouchBlocker::Blocked() || BottomBar::BackLock().Locked(); }

class Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(p.panel);
    level = p.LevelById("lumen");
    p.OpenReady(level);
    show = &p.screen->AddComponent<AfterPlayPresentation>();
    show->songPanel = p.panel;
    show->displayParent = p.screen;
    // The host callbacks record their calls in the fixture instead of acting, so the tests can
    // check the values, their order and how often they came.
    show->host.setLowpass = [this](float v) { lowpass.push_back(v); };
    show->host.selectedLevel = [this] { return level; };
    show->host.refreshTile = [this](const Level&) { ++tileRefreshes; };
    show->host.uiAppear = [this] { ++appears; };
    // Joins the panel back to the presentation: a tab tapped in the panel can then stop the
    // running stages, which the tab test relies on.
    p.panel->host.stopLevelOverAnim = [this] { show->StopLevelOverAnim(); };
    SongPanelHooks::Current().setBannerStatus = [this](bool shown) { banners.push_back(shown); };
    // Starts with toasts off, so a test that finds them allowed knows the presentation turned them
    // on.
    ToastControl::SetAllowShowToast(false);
    json = LastResultStore::Save("chart.lumen.EZ", "u-1", SongPanelWorld::SampleResult(91));
  }

  static AfterPlayResult Answer(int newDot, int deltaDot, std::vector<std::string> drops = {}) {
    AfterPlayResult answer;
    answer.newDot = newDot;
    answer.deltaDot = deltaDot;
    for (auto& id : drops) answer.dropedItems.push_back({id, 1});
    return answer;
  }
  void Step(double seconds) { p.w.world.StepFor(seconds); }
  // The extra step lets the world handle the tap before the test looks at its effect.
  void TapScreen() {
    p.w.ui.TapAt({540, 1700});
    p.w.world.Step();
  }

  SongPanelWorld p;
  std::shared_ptr<Level> level;
  AfterPlayPresentation* show = nullptr;
  std::string json;
  std::vector<float> lowpass;
  std::vector<bool> banners;
  int tileRefreshes = 0;
  int appears = 0;
};

TEST_F(Presentation, NoDotChangeWithTwoDropsGoesStraightToTheRevealOfTwoCards) {
  show->StartLevelOver(json, nullptr);
  show->StartDot(Answer(100, 0, {"illustration.lumen", "illustration.emberline"}));
  EXPECT_TRUE(InputHeld());
  // The steps straddle the edges of the timeline: at 1.9 seconds the level-over stage still runs,
  // at 2.1 the drops stage has begun, and at 3.1 the pause of one second is over and the reveal is
  // open.
  Step(1.9);
  EXPECT_EQ(show->stage(), Stage::LevelOver);
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/LastResult/Accuracy"), "91<size=24>.0000%</size>");
  EXPECT_FALSE(show->dot());
  Step(0.2);
  EXPECT_EQ(show->stage(), Stage::Drops);
  EXPECT_EQ(tileRefreshes, 1);
  EXPECT_EQ(appears, 1);
  EXPECT_EQ(banners, (std::vector<bool>{true}));
  EXPECT_TRUE(InputHeld()) << "the second before the reveal";
  EXPECT_FALSE(show->reveal());
  Step(1.0);
  EXPECT_FALSE(InputHeld());
  ASSERT_TRUE(show->reveal());
  // The low-pass value falls to 0.5 as the reveal opens and returns to 1.0 when it has gone, so
  // the two entries must come in that order.
  EXPECT_EQ(lowpass, (std::vector<float>{0.5f}));
  ASSERT_TRUE(show->reveal()->currentCard());
  Step(0.6);
  // The card's content holds the item view as its first child; the key it shows proves that the
  // first drop of the list comes first, in its HiRes picture.
  auto* view = show->reveal()->currentCard()->content->children().front()->GetComponent<DropIllustrationItem>();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->shownKey(), "illustration.lumen.HiRes");

  ASSERT_TRUE(p.w.ui.Tap(std::string(DropCollectionControl::kTemplateKey) + "/Continue"));
  Step(0.1);
  ASSERT_TRUE(show->reveal()->currentCard());
  ASSERT_TRUE(p.w.ui.Tap(std::string(DropCollectionControl::kTemplateKey) + "/Continue"));
  Step(0.5);
  EXPECT_FALSE(show->reveal()) << "the reveal went after its last card";
  EXPECT_EQ(lowpass, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(show->stage(), Stage::Done);
  EXPECT_TRUE(ToastControl::AllowShowToast());
}

TEST_F(Presentation, ARevealThatStaysAfterItsLastCardIsRemovedAndThePresentationGoesOn) {
  show->StartLevelOver(json, nullptr);
  show->StartDot(Answer(100, 0, {"illustration.lumen"}));
  Step(3.2);
  ASSERT_TRUE(show->reveal());
  // There is one card, so a single Continue finishes the reveal on the next step; finished does
  // not yet mean that it has been removed.
  show->reveal()->Continue();
  p.w.world.Step();
  ASSERT_TRUE(show->reveal()->finished());
  // As a reveal whose hide never ends would: it stays.
  show->reveal()->StopAllRoutines();
  // Half a second before the bound the reveal must still be there, and half a second past it must
  // be gone. The low-pass value has to return on this path as well, or the sound would stay at
  // 0.5.
  Step(AfterPlayPresentation::kRevealGoneBound - 0.5);
  EXPECT_TRUE(show->reveal());
  EXPECT_EQ(show->stage(), Stage::Drops);
  Step(1.0);
  EXPECT_FALSE(show->reveal());
  EXPECT_EQ(show->stage(), Stage::Done);
  EXPECT_EQ(lowpass, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_TRUE(ToastControl::AllowShowToast());
}

TEST_F(Presentation, AGainOfThirtyCountsFromAHundredToAHundredAndThirtyAndHoldsTheDropsUntilShown) {
  show->StartLevelOver(json, nullptr);
  show->StartDot(Answer(130, 30));
  // The flag is up as soon as the gain is started, well before the display appears, so the stages
  // cannot run past it.
  EXPECT_TRUE(show->waitAnime);
  Step(2.05);
  ASSERT_TRUE(show->dot());
  // The start value is worked out from the answer: 130 - 30 = 100. At 2.05 seconds the counting
  // has not yet moved it.
  EXPECT_EQ(show->dot()->dotText->text(), "100");
  EXPECT_EQ(show->dot()->newDotText->text(), "30");
  EXPECT_EQ(show->dot()->state(), 1);
  EXPECT_EQ(show->stage(), Stage::LevelOver) << "it waits for the dot display";
  EXPECT_FALSE(show->dropItems);
  Step(1.3);
  EXPECT_EQ(show->dot()->dotText->text(), "130");
  // At 4.2 seconds in all the display lets go of the wait and publishes the drops. The list is set
  // but empty, so the stages run through to Done without a reveal.
  Step(0.85);
  EXPECT_FALSE(show->waitAnime);
  ASSERT_TRUE(show->dropItems);
  EXPECT_EQ(show->stage(), Stage::Done) << "no drops: the handlers run at once";
  EXPECT_FALSE(InputHeld());
  EXPECT_TRUE(lowpass.empty()) << "no reveal, no low-pass change";
  Step(3);
  EXPECT_EQ(show->dot()->state(), 1) << "it stays until touched";
  TapScreen();
  EXPECT_EQ(show->dot()->state(), 0);
}

TEST_F(Presentation, ALossOfFiveShowsTheBalanceAndHidesTheBubbleAfterFiveSecondsAndTheBarAtTheNextTouch) {
  show->StartLevelOver(json, nullptr);
  show->StartDot(Answer(95, -5));
  Step(2.05);
  ASSERT_TRUE(show->dotFull());
  // A loss shows the new balance from the start, with no counting from 100 down to 95.
  EXPECT_EQ(show->dotFull()->dotText->text(), "95");
  Step(1.35);
  EXPECT_FALSE(show->waitAnime);
  // Brackets the five seconds: the bubble is still up at 8.2 seconds and gone at 8.5, while the
  // bar waits for a touch.
  Step(4.8);
  EXPECT_TRUE(show->dotFull()->bubble->activeSelf());
  Step(0.3);
  EXPECT_FALSE(show->dotFull()->bubble->activeSelf());
  EXPECT_TRUE(show->dotFull()->bar->activeSelf());
  TapScreen();
  EXPECT_FALSE(show->dotFull()->bar->activeSelf());
}

TEST_F(Presentation, ATouchWithinFiveSecondsHidesBarAndBubbleTogether) {
  // Started without a level-over stage, which the dot display does not need in order to run.
  show->StartDot(Answer(95, -5));
  Step(3.5);
  TapScreen();
  EXPECT_FALSE(show->dotFull()->bubble->activeSelf());
  EXPECT_FALSE(show->dotFull()->bar->activeSelf());
}

TEST_F(Presentation, ATabTappedDuringTheNewBestStopsItReleasesInputAndShowsNoDrops) {
  level->chartInfos[0]->bestScore = {"lumen", "EZ", 990000, 104.0f, true, true};
  // Passing the level, instead of null as elsewhere, is what starts the new-best animation that
  // the tap then interrupts.
  show->StartLevelOver(json, level);
  show->StartDot(Answer(100, 0, {"illustration.lumen"}));
  Step(1.5);
  ASSERT_TRUE(p.panel->RefreshBestAnimRunning());
  ASSERT_TRUE(p.Tap("SongInfo/Panel/Difficulties/Tab1"));
  EXPECT_EQ(show->stage(), Stage::Stopped);
  EXPECT_FALSE(InputHeld());
  EXPECT_EQ(banners, (std::vector<bool>{true}));
  EXPECT_TRUE(ToastControl::AllowShowToast());
  // Five more seconds go well past the point where the reveal would have opened, so the drop in
  // the answer was really held back.
  Step(5);
  EXPECT_FALSE(show->reveal());
  EXPECT_EQ(show->stage(), Stage::Stopped);
}

TEST_F(Presentation, TheUploadsGiveUpPublishesEmptyDropsAndTheAnswersOwnAreLeftToTheDotRoutine) {
  AfterPlayProcessing::Presentation callbacks = show->Callbacks();
  callbacks.levelOver(json, nullptr);
  // An empty decision without a grant is the give-up case: no dot display will follow, so the
  // drops must be published here or the stages would wait on.
  callbacks.upload.dropsDecided({}, {});
  Step(0.1);
  ASSERT_TRUE(show->dropItems);
  EXPECT_TRUE(show->dropItems->empty());

  // A new level-over clears the list published before, as the check after half a second shows.
  // Both callbacks then come in the same frame, drops first, as the upload sends them.
  callbacks.levelOver(json, nullptr);
  const AfterPlayResult answer = Answer(130, 30, {"illustration.lumen"});
  callbacks.upload.dropsDecided(answer.dropedItems, answer.extraData);
  callbacks.upload.granted(answer);
  Step(0.5);
  EXPECT_FALSE(show->dropItems) << "published by the dot display once it has shown the gain";
  // At 4.3 seconds in all the gain has been shown, just after the 4.2 at which the test of the
  // gain of thirty finds its drops published.
  Step(3.8);
  ASSERT_TRUE(show->dropItems);
  EXPECT_EQ(show->dropItems->size(), 1u);
}

class Handlers : public Presentation {
 protected:
  // Registers a handler whose name ends in a running number, such as Handler.gift0 and
  // Handler.gift1, so that runs tells handlers of one type apart. With callsOver false it records
  // its run but does not report its end.
  ExtraDataProcessor& Processor(const std::string& type, bool callsOver) {
    engine::GameObject& object = p.w.world.Create("Handler." + type + std::to_string(made++));
    auto& processor = object.AddComponent<ExtraDataProcessor>();
    processor.type = type;
    engine::Ref<ExtraDataProcessor> self(&processor);
    processor.onProcess.AddListener([this, self, callsOver] {
      runs.push_back(self->gameObject().name() + ":" + self->data);
      if (callsOver) self->Over();
    });
    AfterPlayPresentation::AddExtraDataProcessor(processor);
    return processor;
  }
  std::vector<std::string> runs;
  int made = 0;
};

TEST_F(Handlers, EachEntryRunsEveryHandlerOfItsTypeInTurnAndAHandlerThatNeverEndsIsLeftBehind) {
  Processor("gift", true);
  Processor("gift", false);
  Processor("other", true);
  AfterPlayResult answer = Answer(100, 0);
  // The entry of type none has no handler and must be passed over without holding up the one after
  // it.
  answer.extraData = {{"gift", "d1"}, {"none", "x"}, {"other", "d2"}};
  show->StartLevelOver(json, nullptr);
  show->StartDot(answer);
  Step(2.1);
  EXPECT_EQ(show->stage(), Stage::ExtraData);
  // The first gift handler ends at once, so the second has started with the same data; as that one
  // does not end, the entry for other has to wait.
  EXPECT_EQ(runs, (std::vector<std::string>{"Handler.gift0:d1", "Handler.gift1:d1"}));
  EXPECT_FALSE(ToastControl::AllowShowToast());
  // Once the bound has passed, the stuck handler is left and other runs with d2. Toasts stay off
  // until the whole list is through.
  Step(AfterPlayPresentation::kProcessorBound + 0.5);
  EXPECT_EQ(runs, (std::vector<std::string>{"Handler.gift0:d1", "Handler.gift1:d1", "Handler.other2:d2"}));
  EXPECT_EQ(show->stage(), Stage::Done);
  EXPECT_TRUE(ToastControl::AllowShowToast());
}

}  // namespace
}  // namespace qylvane
