// The song selection screen driven by taps on the demo catalogue: it restores the disc and song, opens
// and closes the panels, changes discs, leaves for the disc selection and the settings and comes back,
// refuses plays it cannot start, and gives the play's back-lock count back when it is entered after a
// run. Without a disc to show it says so and goes back.
#include <gtest/gtest.h>

#include <string>

#include "core/audio/music_category.h"
#include "core/save/save_management.h"
#include "gameplay/modes/in_level_control.h"
#include "gameplay/modes/in_level_controller.h"
#include "songselect/panel/more_information_control.h"
#include "songselect/results/last_result_store.h"
#include "songselect/scene/play_back_lock.h"
#include "tests/songselect/panel/song_panel_world.h"
#include "tests/songselect/scene/level_select_world.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/toasts/toast_control.h"

namespace qylvane {
namespace {

using testing::LevelSelectWorld;

TEST(LevelSelectScreen, TheStoredDiscAndSongAreRestored) {
  LevelSelectWorld w;
  // The name has to be saved before Enter, since the disc is restored on entry.
  SaveManagement::Current().SaveString("SelectedDiscName", "Deep Current");
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  EXPECT_EQ(LevelSelectWorld::TextOf(screen->discName), "Deep Current");
  EXPECT_EQ(LevelSelectControl::CurrentDisc(), "Deep Current");
  EXPECT_EQ(screen->selectedDiscId, 1);
  EXPECT_TRUE(LevelSelectWorld::Shown(LevelSelectWorld::Tile("tidewalk")));
  EXPECT_FALSE(LevelSelectWorld::Shown(LevelSelectWorld::Tile("lumen")));
  ASSERT_TRUE(screen->SelectedLevel);
  // No song is stored for this disc, so its first level is selected.
  EXPECT_EQ(screen->SelectedLevel->id, "tidewalk");
  // The screen enters with the low-pass at 0.5, the value from which the ramp test further down
  // starts.
  EXPECT_FLOAT_EQ(MusicCategory::Lowpass(), 0.5f);
}

TEST(LevelSelectScreen, AStoredDiscThatIsGoneOpensTheFirstDiscOnItsStoredSong) {
  LevelSelectWorld w;
  SaveManagement::Current().SaveString("SelectedDiscName", "Vanished Disc");
  // The song is stored by disc index, so it is found even though the stored disc name matches
  // nothing and disc 0 is opened in its place.
  SaveManagement::Current().SaveString("SelectedLevelId_Disc0", "emberline");
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  EXPECT_EQ(LevelSelectWorld::TextOf(screen->discName), "First Light");
  EXPECT_TRUE(LevelSelectWorld::Shown(LevelSelectWorld::Tile("lumen")));
  EXPECT_TRUE(LevelSelectWorld::Shown(LevelSelectWorld::Tile("emberline")));
  EXPECT_EQ(screen->SelectedLevel->id, "emberline");
}

TEST(LevelSelectScreen, AnUnlockedSongOpensItsPanelAndALockedOneTheLockedPanel) {
  LevelSelectWorld w;
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(w.TapTile("lumen"));
  EXPECT_TRUE(LevelSelectWorld::Shown("SongPanel"));
  EXPECT_FALSE(LevelSelectWorld::Shown("LockedPanel"));
  ASSERT_TRUE(screen->songInfoControl);
  const SongInfoControl& panel = *screen->songInfoControl;
  EXPECT_EQ(LevelSelectWorld::TextOf(panel.musicName), "Lumen Drift");
  EXPECT_EQ(LevelSelectWorld::TextOf(panel.difficultySelectors[0]->difficultyNameText), "EZ");
  EXPECT_EQ(LevelSelectWorld::TextOf(panel.difficultySelectors[1]->difficultyNameText), "HD");
  EXPECT_TRUE(LevelSelectWorld::Shown(LevelSelectWorld::Tab(0)));
  EXPECT_TRUE(LevelSelectWorld::Shown(LevelSelectWorld::Tab(1)));
  EXPECT_EQ(LevelSelectControl::CurrentSelectedSong(), "lumen");
  // The panel holds input until it is ready, so taps on its own controls have to wait for this.
  ASSERT_TRUE(w.PanelReady(*screen));

  // The backdrop takes a tap meant for the list under it.
  ASSERT_TRUE(w.TapTile("emberline"));
  // A true from TapTile does not mean that the tile reacted; the unchanged selection is the real
  // check.
  EXPECT_EQ(screen->SelectedLevel->id, "lumen");

  ASSERT_TRUE(w.Tap(LevelSelectWorld::Tab(1)));
  EXPECT_EQ(screen->selectedDifficulty(), 1);
  ASSERT_TRUE(w.Tap(LevelSelectWorld::Panel("Close")));
  w.StepZoom();
  EXPECT_FALSE(LevelSelectWorld::Shown("SongPanel"));
  // The selected song is reported only while its panel is open, so closing empties it.
  EXPECT_EQ(LevelSelectControl::CurrentSelectedSong(), "");

  // The same tap that the backdrop took before now reaches the tile.
  ASSERT_TRUE(w.TapTile("emberline"));
  EXPECT_TRUE(LevelSelectWorld::Shown("LockedPanel"));
  EXPECT_TRUE(screen->UnlockInfoOpened);
  EXPECT_EQ(LevelSelectWorld::TextOf(screen->lockedTitle), "Emberline");
  // A locked track is never played, whatever calls for it.
  screen->PlayLevel();
  // PlayLevel was called directly, past any button, so the refusal has to come from the screen
  // itself.
  EXPECT_FALSE(screen->onPlay);
  ASSERT_TRUE(w.Tap("LockedPanel/Panel/Close"));
  w.StepZoom();
  EXPECT_FALSE(LevelSelectWorld::Shown("LockedPanel"));
}

TEST(LevelSelectScreen, TheSongPanelOpensItsLastGameRecordAndTheScreenSaysSo) {
  LevelSelectWorld w;
  // The record is keyed by chart and user, and it is stored before the screen is entered so that
  // the panel can find it when it opens.
  LastResultStore::Save("chart.lumen.EZ", "u-1", testing::SongPanelWorld::SampleResult(98.5f));
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(w.TapTile("lumen"));
  ASSERT_TRUE(w.PanelReady(*screen));
  EXPECT_FALSE(LevelSelectControl::LastGameRecordOpened());
  ASSERT_TRUE(LevelSelectWorld::Shown(LevelSelectWorld::Panel("LastResult")));
  ASSERT_TRUE(w.Tap(LevelSelectWorld::Panel("LastResult/More")));
  // The record does not count as open right after the tap, so the test steps until it does, up to
  // a limit.
  EXPECT_TRUE(w.world.StepUntil([] { return LevelSelectControl::LastGameRecordOpened(); }, 200));
  // Its close is taken once the record has been up a moment.
  w.world.StepFor(0.8);
  ASSERT_TRUE(w.Tap(std::string(MoreInformationControl::kTemplateKey) + "/Main/Close"));
  w.world.StepFor(0.6);
  EXPECT_FALSE(LevelSelectControl::LastGameRecordOpened());
  // Closing the record goes back one level only: the song panel under it is still open.
  EXPECT_TRUE(LevelSelectWorld::Shown("SongPanel"));
}

TEST(LevelSelectScreen, TheDiscArrowsChangeTheDiscWhileInputIsHeldAndStoreIt) {
  LevelSelectWorld w;
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(w.Tap("DiscNext"));
  // Touches and the back key are held separately while the disc changes, so both have to be
  // checked here and both released afterwards.
  EXPECT_TRUE(TouchBlocker::Blocked());
  EXPECT_TRUE(BottomBar::BackLock().Locked());
  // Long enough for the whole change to finish; the disc and the locks are checked only after
  // that.
  w.world.StepFor(0.9);
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  EXPECT_EQ(LevelSelectWorld::TextOf(screen->discName), "Deep Current");
  EXPECT_EQ(SaveManagement::Current().LoadString("SelectedDiscName", std::nullopt), "Deep Current");
  // Leaving a disc stores its current song under that disc's index, even when the player picked
  // nothing.
  EXPECT_EQ(SaveManagement::Current().LoadString("SelectedLevelId_Disc0", std::nullopt), "lumen");
  EXPECT_TRUE(LevelSelectWorld::Shown(LevelSelectWorld::Tile("tidewalk")));

  // Two discs: forward again wraps round to the first, as back does.
  ASSERT_TRUE(w.Tap("DiscNext"));
  w.world.StepFor(0.9);
  EXPECT_EQ(LevelSelectControl::CurrentDisc(), "First Light");
  // Back from the first disc wraps to the last, which with two discs is the same one that forward
  // reaches.
  ASSERT_TRUE(w.Tap("DiscPrev"));
  w.world.StepFor(0.9);
  EXPECT_EQ(LevelSelectControl::CurrentDisc(), "Deep Current");
}

TEST(LevelSelectScreen, PlayWaitsForThePreviewAndADoublePressStartsOnePlay) {
  LevelSelectWorld w;
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(w.TapTile("lumen"));
  // 0.1 is the shortest preview length with which a play may start. Pressing sooner would be
  // refused because the preview has not loaded.
  ASSERT_TRUE(w.world.StepUntil([&] { return screen->previewControl->ClipLength() >= 0.1f; }, 600))
      << "the preview clip loads";
  ASSERT_TRUE(w.PanelReady(*screen));
  // Read before the presses, so the later check measures only what the play adds, whatever else
  // holds the lock.
  const int backCounts = BottomBar::BackLock().count();
  ASSERT_TRUE(w.ui.Tap("LevelSelect/" + LevelSelectWorld::Panel("Play")));
  // The second press finds a play already started and must change nothing: the count below rises
  // by 1, not 2.
  ASSERT_TRUE(w.ui.Tap("LevelSelect/" + LevelSelectWorld::Panel("Play")));
  EXPECT_TRUE(screen->onPlay);
  EXPECT_TRUE(screen->EnterLevel);
  EXPECT_EQ(BottomBar::BackLock().count(), backCounts + 1);
  EXPECT_TRUE(PlayBackLock::Current().Held());
  // Toasts are turned off for the play; the screen turns them on again when it is entered after
  // the run.
  EXPECT_FALSE(ToastControl::AllowShowToast());
  // The song is stored as the play starts, so entering the screen later restores it.
  EXPECT_EQ(SaveManagement::Current().LoadString("SelectedLevelId_Disc0", std::nullopt), "lumen");
  // The cut-in is looked for only after a frame has passed.
  w.world.Step();
  ASSERT_TRUE(screen->cutIn);
  EXPECT_TRUE(screen->cutIn->activeInHierarchy());
  EXPECT_EQ(LevelSelectWorld::TextOf(screen->cutInSongName), "Lumen Drift");
  EXPECT_FALSE(LevelSelectWorld::Shown("SongPanel"));
  // The list ignores taps once a play has begun.
  EXPECT_TRUE(w.TapTile("lumen"));
  EXPECT_FALSE(LevelSelectWorld::Shown("SongPanel"));
}

TEST(LevelSelectScreen, ALevelThatCannotLoadIsToldWithItsCodeAndTheCutInGoes) {
  // No game server is set up here: "game_start" cannot be sent.
  LevelSelectWorld w;
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(w.TapTile("lumen"));
  // Without a loaded preview the play would be refused before it came to the loading error tested
  // here.
  ASSERT_TRUE(w.world.StepUntil([&] { return screen->previewControl->ClipLength() >= 0.1f; }, 600));
  ASSERT_TRUE(w.PanelReady(*screen));
  ASSERT_TRUE(w.Tap(LevelSelectWorld::Panel("Play")));
  // The failure is reported through a window, so the test waits until one is on the stack.
  ASSERT_TRUE(w.world.StepUntil([] { return WindowStack::Current().Top() != nullptr; }, 64 * 10));
  WindowControl* popup = WindowStack::Current().Top();
  EXPECT_EQ(popup->titleText->text(), "Error");
  EXPECT_EQ(popup->tipTextText->text(), "Network error (0)");
  // The cut-in stays up behind the message and goes only after the player has answered it.
  ASSERT_TRUE(screen->cutIn);
  popup->Submit(1);
  w.world.StepFor(0.5);
  EXPECT_FALSE(screen->cutIn);
}

// A finished run handed back by a mode controller that is still registered.
class FinishedRun : public InLevelController {
 public:
  InsideLevelResult result;
  // Counts the handovers, so the test can wait for the moment when the screen takes the result.
  int taken = 0;
  // This override and the two below are empty because the test needs nothing from them; only the
  // handover of the result matters.
  void GetJudge(JudgeType, float) override {}
  void LevelOver() override {}
  void SetUiColor(engine::Color) override {}
  InsideLevelResult ControllerOver() override {
    ++taken;
    return result;
  }
  InsideLevelParams GetInsideLevelParams(LevelInformation*) override { return LevelParams; }
};

TEST(LevelSelectScreen, EnteredAfterALeftRunItReopensTheSongAndGivesThePlaysBackLockCountBack) {
  LevelSelectWorld w;
  SaveManagement::Current().SaveString("SelectedLevelId_Disc0", "lumen");
  // Recreates what a started play leaves behind: one count on the back lock and toasts turned off.
  PlayBackLock::Current().Take();
  ToastControl::SetAllowShowToast(false);
  // The controller exists before the screen is entered, so its result is there to be collected.
  auto& run = w.world.Create("Controller").AddComponent<FinishedRun>();
  run.result.level = w.levels->GetLevelById("lumen");
  // The chart comes from the level's own list, so level and chart belong together as they would
  // after a real run.
  run.result.chartInfo = run.result.level->chartInfos[0];
  // Marks the run as one that was left.
  run.result.skip = true;

  LevelSelectControl* screen = w.Enter();
  // The panel opens again once the song's tile has its cover.
  ASSERT_TRUE(w.world.StepUntil([&] { return run.taken == 1; }, 300));
  // The panel holds input while it learns the song's length, then nothing does.
  ASSERT_TRUE(w.PanelReady(*screen));
  // The play's count was the only one on the lock, so giving it back leaves the lock fully open.
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  EXPECT_FALSE(PlayBackLock::Current().Held());
  EXPECT_TRUE(LevelSelectWorld::Shown("SongPanel"));
  EXPECT_TRUE(screen->songDetailOpened);
  EXPECT_EQ(LevelSelectControl::CurrentSelectedSong(), "lumen");
  // Toasts were turned off above; entering after the run allows them again.
  EXPECT_TRUE(ToastControl::AllowShowToast());
  // The grid is held still, zoomed in, under the panel.
  ASSERT_TRUE(screen->levelPanelControl);
  EXPECT_TRUE(screen->levelPanelControl->BlockMove);
  EXPECT_FLOAT_EQ(screen->levelPanelControl->transform().localScale().x, screen->targetScale);
  // The back key works again: it closes the panel, and the grid zooms out and is free.
  w.ui.BackKey();
  w.StepZoom();
  EXPECT_FALSE(LevelSelectWorld::Shown("SongPanel"));
  // The hold and the zoom belong to the open panel, so closing it has to undo both; otherwise the
  // grid would stay frozen at the larger scale.
  EXPECT_FALSE(screen->levelPanelControl->BlockMove);
  EXPECT_FLOAT_EQ(screen->levelPanelControl->transform().localScale().x, 1.0f);
}

TEST(LevelSelectScreen, TheBackKeyLeavesForTheDiscSelectionAfterItsAnimation) {
  LevelSelectWorld w;
  w.Enter();
  w.ui.BackKey();
  w.world.Step();
  // For the length of the animation both scenes are loaded: the disc selection is already there
  // while this screen is still leaving.
  EXPECT_TRUE(LevelSelectWorld::SceneLoaded("DiscSelect"));
  EXPECT_TRUE(LevelSelectWorld::SceneLoaded("LevelSelect"));
  // The current disc is cleared as soon as leaving begins, not when the scene is unloaded.
  EXPECT_EQ(LevelSelectControl::CurrentDisc(), "");
  w.world.StepFor(0.8);
  EXPECT_FALSE(LevelSelectWorld::SceneLoaded("LevelSelect"));
  // The instance pointer is cleared along with the scene, so it does not point at a destroyed
  // screen.
  EXPECT_EQ(LevelSelectControl::Instance(), nullptr);
  // Leaving must not strand a lock: what was held during the animation is free again for the next
  // scene.
  EXPECT_FALSE(TouchBlocker::Blocked());
  EXPECT_FALSE(BottomBar::BackLock().Locked());
  EXPECT_EQ(SaveManagement::Current().LoadString("SelectedLevelId_Disc0", std::nullopt), "lumen");
}

TEST(LevelSelectScreen, ComingBackFromTheSettingsReopensTheLockedPanelThatWasOpen) {
  LevelSelectWorld w;
  w.Enter();
  ASSERT_TRUE(w.TapTile("emberline"));
  // The settings are opened with the locked panel still up, which is the state to be restored
  // later.
  ASSERT_TRUE(w.Tap("Settings"));
  w.world.StepFor(0.6);
  EXPECT_TRUE(LevelSelectWorld::SceneLoaded("Settings"));
  EXPECT_FALSE(LevelSelectWorld::SceneLoaded("LevelSelect"));
  // This flag tells the next entry to reopen the panel. That entry clears it, so an ordinary visit
  // afterwards does not reopen anything.
  EXPECT_TRUE(GameManager::Instance()->BackFromSettings);

  // The settings leave as they do: a switch to the song selection with no transition.
  LevelSelectControl* back = w.Enter();
  ASSERT_TRUE(back);
  EXPECT_FALSE(GameManager::Instance()->BackFromSettings);
  // The panel does not open at once on entry, so the test steps until it shows.
  ASSERT_TRUE(w.world.StepUntil([] { return LevelSelectWorld::Shown("LockedPanel"); }, 300));
  EXPECT_TRUE(LevelSelectWorld::Shown("LockedPanel"));
  EXPECT_FALSE(LevelSelectWorld::Shown("SongPanel"));
  EXPECT_EQ(back->SelectedLevel->id, "emberline");
}

TEST(LevelSelectScreen, TheLowPassFilterRampsToItsTargetInAFifthOfASecond) {
  LevelSelectWorld w;
  LevelSelectControl* screen = w.Enter();
  screen->SetLowpassCof(1.0f);
  // Half of the ramp's 0.2 seconds takes the value from 0.5 to about 0.75. The bounds are wide so
  // that a frame more or less does not matter.
  w.world.StepFor(0.1);
  EXPECT_GT(MusicCategory::Lowpass(), 0.6f);
  EXPECT_LT(MusicCategory::Lowpass(), 0.9f);
  // With 0.3 seconds gone in total the ramp is over, so the exact target can be expected.
  w.world.StepFor(0.2);
  EXPECT_FLOAT_EQ(MusicCategory::Lowpass(), 1.0f);
}

TEST(LevelSelectScreen, WithNoDiscToShowThePlayerIsToldAndGoesBack) {
  LevelSelectWorld::Options options;
  // Without a catalogue there is no disc to restore, which is the case under test.
  options.catalogue = false;
  LevelSelectWorld w(options);
  LevelSelectControl* screen = w.Enter();
  ASSERT_TRUE(screen);
  w.world.StepFor(0.3);
  // The player is told once: exactly one window may be waiting.
  ASSERT_EQ(WindowStack::Current().Count(), 1u);
  // Answering the message is what sends the player back to the disc selection.
  WindowStack::Current().Top()->Submit(1);
  w.world.StepFor(1.0);
  EXPECT_TRUE(LevelSelectWorld::SceneLoaded("DiscSelect"));
  EXPECT_FALSE(LevelSelectWorld::SceneLoaded("LevelSelect"));
  // Input has to be free again on this path too, although no disc was ever shown.
  EXPECT_FALSE(TouchBlocker::Blocked());
}

}  // namespace
}  // namespace qylvane
