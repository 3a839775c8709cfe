// The song selection screen ("LevelSelect"): the songs of one disc, the panel of the song tapped (or
// the locked-song panel), the disc arrows, the settings and the way back to the disc selection, and the
// road from the play button into the level: the cut-in, 2.5 s, the normal-mode controller, the level
// loading and the switch to "Level". Entered again after a play, it reopens the song's panel at once
// and hands the run to the after-play processing. It restores the disc and song chosen last and keeps
// the songs muffled by a low-pass filter while it is shown. The songs are the hexagonal grid of the
// shown disc; a tap on a tile zooms in on it while the song's panel grows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/catalogue/disc_info.h"
#include "core/catalogue/level.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "songselect/grid/level_panel_control.h"
#include "songselect/lock/unlock_song_info_control.h"
#include "songselect/panel/song_info_control.h"
#include "songselect/results/after_play_presentation.h"
#include "songselect/scene/lowpass_ramp.h"
#include "songselect/scene/song_preview.h"
#include "ui/kit/screen.h"

namespace qylvane {

class LevelSelectControl : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "LevelSelect";
  static constexpr const char* kDiscSelectScene = "DiscSelect";
  static constexpr const char* kSettingsScene = "Settings";
  static constexpr const char* kLevelScene = "Level";
  static constexpr double kCutInSeconds = 2.5;
  static constexpr double kLevelTransition = 3.0;
  static constexpr double kLeaveSeconds = 0.71;
  static constexpr double kSettingsSeconds = 0.5;
  static constexpr double kDiscHideSeconds = 0.35;
  static constexpr double kDiscShowSeconds = 0.5;
  static constexpr float kGridDropSeconds = 0.8f;

  // The live screen's disc name and open song; empty without a live screen. Setting them does nothing
  // without one.
  static std::string CurrentDisc();
  static std::string CurrentSelectedSong();
  static void SetCurrentDisc(std::string value);
  static void SetCurrentSelectedSong(std::string value);
  // Whether the live screen's song panel shows its last game record.
  static bool LastGameRecordOpened();
  // The live screen; null once its scene has gone.
  static LevelSelectControl* Instance();

  // Scene references, set by the template.
  engine::Ref<engine::Text> discName;
  // The grids of the shown disc are made under this holder, which fills the screen.
  engine::Ref<engine::GameObject> gridHolder;
  engine::Ref<LevelPanelControl> levelPanelControl;
  // The song panel's holder, shown while its panel is open.
  engine::Ref<engine::GameObject> songPanel;
  engine::Ref<SongInfoControl> songInfoControl;
  // Presents a play's result over the song panel when the screen is entered after it.
  engine::Ref<AfterPlayPresentation> afterPlay;
  engine::Ref<engine::GameObject> lockedPanel;
  // The panels themselves inside their holders, which the grid's zoom moves and scales.
  engine::Ref<engine::GameObject> songInfoPanel;
  engine::Ref<engine::GameObject> unlockSongInfoPanel;
  engine::Ref<engine::Text> lockedTitle;
  engine::Ref<UnlockSongInfoControl> unlockSongInfoControl;
  engine::Ref<SongPreview> previewControl;
  // The cut-in lives on a root of its own, so that it can outlast the scene into the level.
  engine::Ref<engine::GameObject> cutIn;
  engine::Ref<engine::Text> cutInSongName;
  engine::Ref<engine::Text> cutInArtist;
  engine::Ref<engine::Text> cutInIllustrator;
  engine::Ref<engine::Text> cutInChartDesigner;
  std::vector<engine::Ref<engine::Image>> cutInColor;

  // The selected song: the stored one when the list is built, then the last one tapped.
  std::shared_ptr<Level> SelectedLevel;
  // A play has started; the list ignores taps from then on.
  bool EnterLevel = false;
  bool UnlockInfoOpened = false;
  bool songDetailOpened = false;
  bool onPlay = false;
  bool onBack = false;
  int32_t selectedDiscId = 0;
  // Whether the shown disc's grid holds the special level (the first disc, above 37 levels).
  bool specialLevelInclude = false;
  // The zoom of the grid while a panel opens and closes.
  float scaleTime = 0.35f;
  float targetScale = 1.6f;
  engine::AnimationCurve scaleCurve = GridZoom{}.curve;

  // A tile of the grid was tapped (the grid has re-pivoted on it): the song's panel, or the locked-song
  // panel, opening with the grid's zoom.
  void OpenSongInfo(bool unlocked, LevelItem& tile, std::shared_ptr<const engine::Sprite> sprite);
  void StartCloseInfo();
  void PlayLevel();
  void ChangeDisc(bool forward);
  void OpenSettings();
  void Leave();
  void SetLowpassCof(float target);
  // Every tile redraws its ring for the chosen difficulty class.
  void RefreshLevelItemProgressDisplay();

  // The difficulty slot selected on the song panel, the one a play loads.
  int32_t selectedDifficulty() const;
  const std::vector<std::shared_ptr<DiscInfo>>& discs() const { return discs_; }
  float lowpass() const { return ramp_.Value(); }

 protected:
  void OnEntering() override;
  void OnEntered() override;
  void OnBack() override;
  void Update() override;

 private:
  engine::Routine PlayRoutine();
  engine::Routine ChangeDiscRoutine(bool forward);
  engine::Routine CutInRemoval(bool refusedByServer);
  engine::Routine CloseRoutine(engine::Ref<engine::GameObject> panel, std::shared_ptr<ZoomCancellation> token);
  void BuildGrid(const DiscInfo& disc);
  // The one place that shows a song's panel: the song panel, or the locked-song panel for a locked
  // song; with no level both are put away. Answers the panel shown, which the grid's zoom moves.
  engine::Ref<engine::GameObject> PanelFor(const Level* level, bool unlocked);
  // The tile of the song the grid was built around, or null.
  LevelItem* CentredTile() const;
  std::string DifficultyClassName() const;
  void ShowDisc();
  void ShowSongPanel(const Level& level);
  void ShowLockedPanel(const Level& level);
  // The shown grid's tile of that level, or null.
  LevelItem* TileOf(const Level& level) const;
  // After a panel closed: a lock whose product became owned meanwhile goes.
  void CheckLocks();
  // The panel of SelectedLevel open without its zoom, the grid at its zoomed scale.
  void ShowOpenedAtOnce(bool unlocked);
  void ReturnFromPlay();
  void ReturnFromSettings();
  void OnLoadFailed(bool refusedByServer);
  void TellNoDisc();
  void StoreSelectedSong();
  bool TrackUnlocked(const Level& level) const;

  std::vector<std::shared_ptr<DiscInfo>> discs_;
  std::vector<std::shared_ptr<Level>> listed_;
  int centredIndex_ = 0;
  engine::Ref<engine::GameObject> openPanel_;
  engine::Ref<LevelItem> tappedTile_;
  engine::RoutineHandle openRoutine_;
  std::shared_ptr<ZoomCancellation> closeToken_;
  std::string currentDisc_;
  std::string currentSelectedSong_;
  bool noDisc_ = false;
  bool loadFailed_ = false;
  LowpassRamp ramp_;
};

}  // namespace qylvane
