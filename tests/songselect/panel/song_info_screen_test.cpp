// The song panel driven by taps on the demo catalogue: it fills itself for a song, holds input until the
// song's length is known and then enables play, remembers the class across songs, opens the harder tabs
// after the tap gesture, clears tabs a song has no slot for, shows the series banner and poster, the
// last result and the refresh after a new best, and gives the input pair back on every way the length
// routine ends, the loading ring while a clip downloads included.
#include <gtest/gtest.h>

#include "core/save/save_management.h"
#include "core/text/multi_language_service.h"
#include "engine/audio/audio_service.h"
#include "engine/testing/fake_asset_provider.h"
#include "engine/testing/fake_audio_device.h"
#include "songselect/panel/series_poster_control.h"
#include "tests/songselect/panel/song_panel_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/popups/window_control.h"
#include "ui/popups/window_stack.h"

namespace qylvane {
namespace {

using testing::SongPanelWorld;

// The input pair is the touch blocker and the back lock of the bottom bar. Because of the "or", a
// false result proves that both were given back, while a true one is satisfied by either of them.
bool InputHeld() { return TouchBlocker::Blocked() || BottomBar::BackLock().Locked(); }

// The download-failed popup is up; its confirm marks the failure for the next open.
void ConfirmDownloadFailed(SongPanelWorld& p) {
  // The helper does not step before it looks, so the caller must first let the length routine end
  // and the popup come up.
  WindowControl* popup = WindowStack::Current().Top();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->titleText->text(), MultiLanguageService::GetLocaleText("resource.downloadFailedTitle"));
  popup->Submit(1);
  // The flag is read only after a step, which gives whatever waits for the popup's answer a frame
  // to react.
  p.w.world.Step();
  EXPECT_TRUE(p.panel->LastLoadFailed);
}

TEST(SongInfoScreen, ItHoldsInputUntilTheLengthIsKnownThenEnablesPlay) {
  SongPanelWorld p;
  ASSERT_TRUE(p.panel);
  p.Open(p.LevelById("lumen"));
  // `Open` does not step the world, so these checks see what `SetData` itself leaves behind: play
  // is off, the placeholder is shown and input is held from the very first frame.
  EXPECT_FALSE(p.panel->playButton->interactable());
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Best/SongLength"), "...");
  EXPECT_TRUE(InputHeld());

  ASSERT_TRUE(p.w.world.StepUntil([&] { return !p.panel->GetLengthRunning(); }, 900));
  EXPECT_FALSE(InputHeld());
  EXPECT_TRUE(p.panel->playButton->interactable());
  // The expected text comes from the preview instead of a fixed time, so the check is that the
  // panel and the preview agree, whatever the demo clip's length.
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Best/SongLength"), p.preview->GetTimeString());
  EXPECT_EQ(p.panel->playIconState, 0);
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Title"), "Lumen Drift");
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Difficulties/Tab0/Name"), "EZ");

  ASSERT_TRUE(p.Tap("SongInfo/Panel/Play"));
  EXPECT_EQ(p.plays, 1);
}

TEST(SongInfoScreen, ANewSongStopsTheLengthRoutineOfTheOneBeforeAndItsPairGoesBackWithIt) {
  SongPanelWorld p;
  p.Open(p.LevelById("lumen"));
  EXPECT_EQ(BottomBar::BackLock().count(), 1);
  // The step lets the first routine get under way, so the second `Open` has to stop one that is
  // already waiting.
  p.w.world.Step();
  p.Open(p.LevelById("emberline"));
  // A routine stopped without returning its lock would leave 2 here, and a stop that also took the
  // new routine's lock would leave 0.
  EXPECT_EQ(BottomBar::BackLock().count(), 1) << "one pair, the new routine's";
  ASSERT_TRUE(p.w.world.StepUntil([&] { return !p.panel->GetLengthRunning(); }, 900));
  EXPECT_FALSE(InputHeld());
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Title"), "Emberline");
}

TEST(SongInfoScreen, TheSelectedDifficultyIsStoredWhenThePanelGoesAndReadWhenItComesAgain) {
  SongPanelWorld p;
  p.OpenReady(p.LevelById("lumen"));
  ASSERT_TRUE(p.Tap("SongInfo/Panel/Difficulties/Tab1"));
  // The selection is written as the panel goes, so the save is read only after the step that
  // follows the destruction.
  engine::Destroy(&p.panel->gameObject());
  p.w.world.Step();
  SaveManagement& save = SaveManagement::Current();
  EXPECT_EQ(save.LoadString(SaveManagement::kLastDifficultyClassName, std::string()).value_or(""), "HD");
  EXPECT_EQ(save.LoadInt(SaveManagement::kLastSelectedDifficultyIndex, 0), 1);

  // `p.panel` still points at the destroyed panel, so the test must go on with the new pointer.
  // This second panel gets the preview but none of the host callbacks.
  engine::GameObject* again = engine::Instantiate(SongInfoTemplate::kKey, p.screen);
  SongInfoControl* panel = again->GetComponent<SongInfoControl>();
  panel->previewControl = p.preview;
  panel->SetData(p.LevelById("tidewalk"), false, true);
  // The index is settled inside `SetData`, so no wait for the length is needed.
  EXPECT_EQ(panel->nowSelectIndex, 1);
}

TEST(SongInfoScreen, TheHarderTabsOpenAfterTenQuickTapsAndStayOpen) {
  SongPanelWorld p;
  p.OpenReady(p.LevelById("lumen"));
  EXPECT_EQ(p.Tab(2).alpha(), 0) << "IN is hidden without the unlock";
  EXPECT_EQ(p.Tab(3).alpha(), 0) << "a tab beyond the song's slots";

  ASSERT_TRUE(p.Tap("SongInfo/Panel/Difficulties/Tab1"));
  EXPECT_EQ(p.panel->LastDifficultyClassName(), "HD");
  EXPECT_EQ(p.panel->nowSelectIndex, 1);
  // The tap counts as one change of class; the class that the panel opened on adds none.
  EXPECT_EQ(p.classChanges, 1);

  // `Tap` steps the world only once each time, so these taps follow one another well within the
  // gesture's time limit. A longer wait between them would start the count again.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(p.Tap("SongInfo/Panel/Difficulties/Tab2"));
  EXPECT_EQ(p.panel->nowSelectIndex, 1) << "taps on a closed tab before the tenth do nothing";
  EXPECT_EQ(p.Tab(2).alpha(), 0);
  // The tenth tap does two things at once: it opens the harder tabs and selects the tapped one.
  ASSERT_TRUE(p.Tap("SongInfo/Panel/Difficulties/Tab2"));
  EXPECT_EQ(p.panel->nowSelectIndex, 2);
  EXPECT_EQ(p.Tab(2).alpha(), 1);
  // The unlock is stored under a key made from the player's id, so it belongs to that player and
  // not to the song.
  EXPECT_TRUE(SaveManagement::Current().LoadBool(SaveManagement::ManualUnlockHarderDifficultyKey("u-1"), false));
}

TEST(SongInfoScreen, ASongWithFewerSlotsClearsAndHidesTheTabsItHasNoSlotFor) {
  SongPanelWorld p;
  // This stands in for the tap gesture and must be set before the song opens; with the harder
  // slots closed the choice would be capped at index 1.
  p.panel->allHarderUnlocked = true;
  p.OpenReady(p.WithExtraSlot("lumen", "AT"));
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Difficulties/Tab3/Name"), "AT");
  EXPECT_EQ(p.Tab(3).alpha(), 1);
  ASSERT_TRUE(p.Tap("SongInfo/Panel/Difficulties/Tab3"));
  EXPECT_EQ(p.panel->LastDifficultyClassName(), "AT");

  // Emberline has three slots: the fourth tab shows nothing of the song before, and takes no tap.
  p.OpenReady(p.LevelById("emberline"));
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Difficulties/Tab3/Name"), "");
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Difficulties/Tab3/Number"), "-");
  EXPECT_EQ(p.Tab(3).alpha(), 0);
  EXPECT_EQ(p.panel->nowSelectIndex, 2) << "AT falls back to the nearest lower slot";
  // The result of the tap is ignored on purpose: whether or not the hidden tab receives it, the
  // selection must stay at 2.
  p.Tap("SongInfo/Panel/Difficulties/Tab3");
  EXPECT_EQ(p.panel->nowSelectIndex, 2);

  // The next song with AT opens on it again.
  p.OpenReady(p.WithExtraSlot("tidewalk", "AT"));
  // This also shows that the tap on the hidden tab did not count as a player's choice, since such
  // a choice would have dropped the remembered "AT" and left the panel on index 2.
  EXPECT_EQ(p.panel->nowSelectIndex, 3);
  EXPECT_EQ(p.panel->LastDifficultyClassName(), "AT");
}

TEST(SongInfoScreen, ASeriesShowsItsBannerAndItsPosterWhileTheShareLockIsHeld) {
  SongPanelWorld p;
  p.OpenReady(p.LevelById("lumen"));
  EXPECT_FALSE(SongPanelWorld::Find("SongInfo/Panel/Best/Series")->activeSelf());
  // "Lumen" has no series, so its texts stay at the plain positions. "fl05" below belongs to
  // series 2 and gets the wider ones together with its banner.
  EXPECT_EQ(engine::RectTransform::Of(*SongPanelWorld::Find("SongInfo/Panel/Best/Score")).anchoredPosition(),
            (engine::Vector2{166, 90}));

  p.OpenReady(p.LevelById("fl05"));
  EXPECT_EQ(p.panel->seriesBanner->Code(), "seriesBanner.00002");
  EXPECT_EQ(engine::RectTransform::Of(*SongPanelWorld::Find("SongInfo/Panel/Best/SongLength")).anchoredPosition(),
            (engine::Vector2{172, -155}));
  ASSERT_TRUE(p.Tap("SongInfo/Panel/Best/Series"));
  engine::GameObject* poster = engine::testing::WidgetDriver::Find(SeriesPosterControl::kTemplateKey);
  ASSERT_TRUE(poster);
  EXPECT_EQ(poster->GetComponent<SeriesPosterControl>()->poster->Code(), "seriesPoster.00002");
  EXPECT_TRUE(SeriesPosterControl::PosterShow());
  // The poster stands at the root under its own template key, not below "Screen". `p.Tap` would
  // put the screen's name in front of the path, so the driver is used directly and the step is
  // made by hand.
  ASSERT_TRUE(p.w.ui.Tap(std::string(SeriesPosterControl::kTemplateKey) + "/Panel/Close"));
  p.w.world.Step();
  EXPECT_FALSE(SeriesPosterControl::PosterShow());
}

TEST(SongInfoScreen, TheLastResultAndTheBestAreShownInTheirRichTexts) {
  SongPanelWorld p;
  auto level = p.LevelById("lumen");
  // The best score and the saved last result must both be in place before the panel opens. The
  // first of the two flags is false here, which gives clear status 1; with both true, as after the
  // refresh in the next test, it is 2.
  level->chartInfos[0]->bestScore = {"lumen", "EZ", 955000, 98.5f, false, true};
  LastResultStore::Save("chart.lumen.EZ", "u-1", SongPanelWorld::SampleResult(98.5f));
  p.OpenReady(level);
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/LastResult/Accuracy"), "98<size=24>.5000%</size>");
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/LastResult/Hit"), "301<size=24>/320</size>");
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Best/Accuracy"), "98.5000%");
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Best/Score"), "955000");
  EXPECT_EQ(p.panel->clearStatus, 1);
  EXPECT_TRUE(SongPanelWorld::Find("SongInfo/Panel/Best/Ring/ClearProgress")->activeSelf());
  // A rate of 98.5 earns four stars, so index 3 is the last one lit.
  EXPECT_EQ(p.panel->starsDisplayControl->movableStars[3]->alpha(), 1);
  EXPECT_EQ(p.panel->starsDisplayControl->movableStars[4]->alpha(), 0);

  // HD has no last result: its block is hidden.
  ASSERT_TRUE(p.Tap("SongInfo/Panel/Difficulties/Tab1"));
  // The result was saved for the chart "chart.lumen.EZ" only, so switching to HD finds none.
  EXPECT_FALSE(SongPanelWorld::Find("SongInfo/Panel/LastResult")->activeSelf());
}

TEST(SongInfoScreen, ANewBestRefreshesFromTheShownNumbersAndShowsTheLevelAgain) {
  SongPanelWorld p;
  auto level = p.LevelById("lumen");
  level->chartInfos[0]->bestScore = {"lumen", "EZ", 800000, 85.0f, false, true};
  p.OpenReady(level);
  EXPECT_EQ(p.panel->starsDisplayControl->movableStars[2]->alpha(), 1);
  EXPECT_EQ(p.panel->starsDisplayControl->movableStars[3]->alpha(), 0);
  // The best is replaced while the panel still shows 85 and 800000, so the refresh has old numbers
  // to start from. The stars go from three at 85 to five at 104.
  level->chartInfos[0]->bestScore = {"lumen", "EZ", 990000, 104.0f, true, true};
  LastResult last = SongPanelWorld::SampleResult(104.0f);
  ASSERT_TRUE(p.panel->SetLastResult(LastResultStore::Save("chart.lumen.EZ", "u-1", last), true, level));
  ASSERT_TRUE(p.w.world.StepUntil([&] { return !p.panel->RefreshBestAnimRunning(); }, 300));
  // Comparing the whole list checks the order and the number of calls: the lowpass goes down to
  // 0.5 once and back to 1 once.
  EXPECT_EQ(p.lowpass, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Best/Accuracy"), "104.0000%");
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Best/Score"), "990000");
  EXPECT_EQ(p.panel->clearStatus, 2);
  EXPECT_EQ(p.panel->starsDisplayControl->movableStars[4]->alpha(), 1);
  EXPECT_EQ(p.panel->starsDisplayControl->movableStars[5]->alpha(), 0);
  EXPECT_FALSE(InputHeld()) << "the refresh shows the level again without a new length routine";
}

TEST(SongInfoScreen, ATabTappedDuringTheRefreshStopsItAndTheLevelOverPresentation) {
  SongPanelWorld p;
  auto level = p.LevelById("lumen");
  p.OpenReady(level);
  level->chartInfos[0]->bestScore = {"lumen", "EZ", 990000, 104.0f, true, true};
  ASSERT_TRUE(p.panel->SetLastResult(LastResultStore::Save("chart.lumen.EZ", "u-1", SongPanelWorld::SampleResult(104)),
                                     true, level));
  // The wait must end while the refresh is still running. If it had finished by itself, the check
  // that it no longer runs would prove nothing about the tap.
  p.w.world.StepFor(0.6);
  ASSERT_TRUE(p.Tap("SongInfo/Panel/Difficulties/Tab1"));
  EXPECT_FALSE(p.panel->RefreshBestAnimRunning());
  // The panel only asks its host to stop the presentation; the counter shows that it asked exactly
  // once.
  EXPECT_EQ(p.levelOverStops, 1);
  EXPECT_EQ(p.panel->nowSelectIndex, 1);
}

TEST(SongInfoScreen, AFailedSizeQueryGivesThePairBackAndItsPopupGoesBackToTheFirstScene) {
  SongPanelWorld p;
  auto level = std::make_shared<Level>(*p.LevelById("lumen"));
  level->id = "lumen.unlisted";
  // Copying the level copies only the pointer to its music info. Without a copy of its own, the
  // new id would also be written into the catalogue's "lumen".
  level->musicInfo = std::make_shared<MusicInfo>(*level->musicInfo);
  level->musicInfo->id = "unlisted";
  p.Open(level);
  ASSERT_TRUE(p.w.world.StepUntil([&] { return !p.panel->GetLengthRunning(); }, 300));
  EXPECT_FALSE(InputHeld());
  // The popup comes up after the routine has ended and returned the pair, so the world runs a
  // little longer before the top window is read.
  p.w.world.StepFor(0.2);
  WindowControl* popup = WindowStack::Current().Top();
  ASSERT_TRUE(popup);
  EXPECT_NE(popup->tipTextText->text().find("(0)"), std::string::npos) << popup->tipTextText->text();
  EXPECT_FALSE(p.panel->playButton->interactable());
}

TEST(SongInfoScreen, APanelWithoutAPreviewSourceStopsWaitingAndGivesThePairBack) {
  SongPanelWorld p;
  p.panel->previewControl = nullptr;
  // `SetData` is called directly because the panel has no preview to take a length from. The
  // routine must then give up by itself within the steps allowed below.
  p.panel->SetData(p.LevelById("lumen"), false, true);
  EXPECT_TRUE(InputHeld());
  ASSERT_TRUE(p.w.world.StepUntil([&] { return !p.panel->GetLengthRunning(); }, 400));
  EXPECT_FALSE(InputHeld());
  ConfirmDownloadFailed(p);
}

// The panel over scripted content: the song's clip is due for download, so the length routine shows
// its loading ring while the clip loads.
class SongInfoDownload : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world in `p` has already booted on its own content by now. The scripted provider and
    // device replace it before a test opens a song, so the clip is requested from them.
    p.w.world.runtime().Get<engine::AssetSystem>().SetProvider(provider);
    device = &engine::testing::FakeAudioDevice::InstallIn(p.w.world.runtime().Get<engine::AudioService>());
    // A size above zero is what makes the clip due for download and brings up the loading ring.
    provider->SetDownloadSize(kClip, 4096);
  }
  void AddClip(engine::testing::FakeAssetScript script) {
    // The device and the provider must know the clip under the same key. The waveform has 44100 *
    // 65 samples at 44100 per second, so it lasts 65 s and the panel shows "01:05".
    device->ScriptCueSheet(kClip, {0, false, engine::WaveformInfo{44100LL * 65, 44100}});
    provider->Add(kClip, std::make_shared<engine::CueSheetData>(engine::CueSheetData{kClip, {1, 2, 3}}), script);
  }

  const std::string kClip = AddressableAudioSource::SongClipKey("lumen");
  SongPanelWorld p;
  std::shared_ptr<engine::testing::FakeAssetProvider> provider = std::make_shared<engine::testing::FakeAssetProvider>();
  engine::testing::FakeAudioDevice* device = nullptr;
};

TEST_F(SongInfoDownload, TheRingShowsWhileTheClipDownloadsAndGoesBeforePlayIsEnabled) {
  AddClip(engine::testing::FakeAssetScript().Delayed(60));
  p.Open(p.LevelById("lumen"));
  // The scripted delay is longer than these 0.3 s, so the clip is still loading when the ring is
  // checked.
  p.w.world.StepFor(0.3);
  EXPECT_TRUE(p.panel->loadingRing->activeSelf());
  EXPECT_TRUE(InputHeld());
  ASSERT_TRUE(p.w.world.StepUntil([&] { return !p.panel->GetLengthRunning(); }, 600));
  EXPECT_FALSE(p.panel->loadingRing->activeSelf());
  // The fill goes back to 0 with the ring, so the next download does not begin with the old
  // amount.
  EXPECT_EQ(p.panel->loadingFill, 0);
  EXPECT_EQ(SongPanelWorld::TextAt("SongInfo/Panel/Best/SongLength"), "01:05");
  EXPECT_TRUE(p.panel->playButton->interactable());
  EXPECT_FALSE(InputHeld());
}

TEST_F(SongInfoDownload, AFailedDownloadShowsItsPopupGivesThePairBackAndItsConfirmMarksTheFailure) {
  provider->AddFailure(kClip, engine::testing::FakeAssetScript().Delayed(30));
  p.Open(p.LevelById("lumen"));
  ASSERT_TRUE(p.w.world.StepUntil([&] { return !p.panel->GetLengthRunning(); }, 600));
  // The routine may end in the same step that raises the popup, so one more step is made before
  // the helper looks for it.
  p.w.world.Step();
  EXPECT_FALSE(InputHeld());
  EXPECT_FALSE(p.panel->loadingRing->activeSelf());
  EXPECT_FALSE(p.panel->playButton->interactable());
  ConfirmDownloadFailed(p);
}

TEST(StarsDisplay, FourToSixSlidesTheRowBringsInTwoStarsAndEndsAfterTheirRipple) {
  SongPanelWorld p;
  p.OpenReady(p.LevelById("lumen"));
  StarsDisplayControl& stars = *p.panel->starsDisplayControl;
  // The routine is started on the stars control itself, without a new best. Its first part runs at
  // once: the checks below see the target row in place and the four old stars lit before the world
  // has stepped.
  const engine::RoutineHandle run = stars.StartRoutine(stars.UpdateStar(4, 6), "UpdateStar");
  EXPECT_EQ(stars.atTarget->anchoredPosition().x, -185);
  EXPECT_EQ(stars.movableStars[3]->alpha(), 1);
  EXPECT_EQ(stars.movableStars[4]->alpha(), 0);
  p.w.world.StepFor(0.5);
  EXPECT_EQ(stars.movable->anchoredPosition().x, -185);
  // The two rows share one numbering: the old stars stay in the moving row at 0 to 3, and the new
  // ones light up in the target row at 4 and 5.
  EXPECT_EQ(stars.atTargetStars[4]->alpha(), 1);
  EXPECT_EQ(stars.atTargetStars[5]->alpha(), 1);
  EXPECT_EQ(stars.atTargetStars[6]->alpha(), 0);
  EXPECT_TRUE(run.IsRunning());
  // Together with the 0.5 s above this makes 1.05 s, just past the 1.01 s that the routine takes.
  p.w.world.StepFor(0.55);
  EXPECT_FALSE(run.IsRunning()) << "0.08 + 0.93 s";
}

TEST(StarsDisplay, SevenStarsEndInTheGoldenRippleOverBothRows) {
  SongPanelWorld p;
  p.OpenReady(p.LevelById("lumen"));
  StarsDisplayControl& stars = *p.panel->starsDisplayControl;
  const engine::RoutineHandle run = stars.StartRoutine(stars.UpdateStar(5, 7), "UpdateStar");
  p.w.world.StepFor(1.3);
  EXPECT_FALSE(run.IsRunning());
  // Stars 0 to 4 were there before and are read from the moving row; 5 and 6 are new and are read
  // from the target row. All seven must have turned golden.
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(stars.movableStars[static_cast<size_t>(k)]->golden()) << k;
  for (int k = 5; k < 7; ++k) EXPECT_TRUE(stars.atTargetStars[static_cast<size_t>(k)]->golden()) << k;
  // Setting the stars directly must also undo the slide: the row returns from -185 to -148 and its
  // first star is hidden.
  stars.SetStar(0);
  EXPECT_EQ(stars.movable->anchoredPosition().x, -148);
  EXPECT_EQ(stars.movableStars[0]->alpha(), 0);
}

}  // namespace
}  // namespace qylvane
