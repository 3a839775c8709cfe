// The song information panel that the song selection opens over the grid for an unlocked song: title,
// artist and series banner, one tab per difficulty slot, and for the selected slot the best score and
// accuracy, the star row, the clear status and ring and the record of the last play; the song's length
// once the preview clip is ready, with the play button disabled until then (GetLength, which holds the
// input pair for its whole run and gives it back on every way it ends). It remembers the selected
// difficulty across songs and sessions (DifficultyChoice), keeps the harder difficulties hidden until
// unlocked, runs the refresh from the old best to the new after a play, and opens the last game record.
// What it needs of the song selection comes in as Host callbacks, each of which may be empty.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/addressable_image_loader.h"
#include "core/catalogue/level.h"
#include "core/save/last_result.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "songselect/panel/difficulty_choice.h"
#include "songselect/panel/difficulty_selector_control.h"
#include "songselect/panel/stars_display_control.h"
#include "songselect/scene/song_preview.h"
#include "ui/events/event_trigger.h"

namespace qylvane {

class SongInfoControl : public engine::Behaviour {
 public:
  static constexpr const char* kHarderTrack = "track.ZUVOVUDOZOVIR.kelvaro.0";
  // Waits of the length routine: for the preview's source, for the clip's length, and the ring's lead.
  static constexpr double kSourceWaitSeconds = 2.0;
  static constexpr double kLengthWaitSeconds = 2.0;
  static constexpr double kRingLeadSeconds = 0.65;
  static constexpr double kScoreCountSeconds = 0.5;

  struct Host {
    std::function<void(float)> setLowpass;
    // The selected class changed: the grid's tiles redraw their rings.
    std::function<void()> classChanged;
    // The song selection's level-over presentation is cut short.
    std::function<void()> stopLevelOverAnim;
    std::function<void()> play;
  };
  Host host;

  // Scene references, set by the template.
  engine::Ref<engine::Text> musicName;
  engine::Ref<engine::Text> songArtist;
  engine::Ref<engine::Text> score;
  engine::Ref<engine::Text> accuracy;
  engine::Ref<engine::Text> songLength;
  engine::Ref<engine::Button> seriesButton;
  engine::Ref<AddressableImageLoader> seriesBanner;
  engine::Ref<engine::GameObject> lastResultObject;
  engine::Ref<engine::Text> lastResultAccuracy;
  engine::Ref<engine::Text> lastResultScore;
  engine::Ref<engine::Text> lastResultHit;
  engine::Ref<engine::Text> lastResultCombo;
  engine::Ref<engine::Image> lastResultClearState;
  engine::Ref<engine::Text> clearStatusText;
  engine::Ref<StarsDisplayControl> starsDisplayControl;
  std::vector<engine::Ref<DifficultySelectorControl>> difficultySelectors;
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::GameObject> loadingRing;
  engine::Ref<engine::Image> loadingProgressCircle;
  engine::Ref<engine::Image> clearProgress;
  engine::Ref<engine::GameObject> points;
  engine::Ref<engine::Image> clearProgressStartPoint;
  engine::Ref<engine::Image> clearProgressEndPoint;
  engine::Ref<engine::GameObject> clearProgressEndPointTransform;
  engine::Ref<SongPreview> previewControl;
  // Optional: played when the last result opens.
  engine::Ref<EventTrigger> openLastResultAnimation;

  engine::Color NotClearColor{0.6f, 0.63f, 0.7f, 1};
  engine::Color ClearColor{0.25f, 0.6f, 0.95f, 1};
  engine::Color FCColor{1.0f, 0.78f, 0.25f, 1};
  std::vector<engine::Color> clearStateColors{{0.6f, 0.63f, 0.7f, 1}, {0.25f, 0.6f, 0.95f, 1}, {1.0f, 0.78f, 0.25f, 1}};

  // The last preview download failed: the next SetData reloads even for the same level.
  bool LastLoadFailed = false;
  int nowSelectIndex = -1;
  // 0 shows the ready play icon; the song selection sets 1 when a play starts.
  int playIconState = 1;
  // The clear status's state: 0 not cleared, 1 cleared, 2 full combo.
  int clearStatus = 0;
  // The loading ring's fill, -1 (empty) to 0; the song selection sets -1 when the panel opens.
  float loadingFill = -1;
  bool allHarderUnlocked = false;

  static SongInfoControl* Instance();
  // Whether the live panel shows its last game record.
  static bool LastGameRecordOpened();

  const std::string& LastDifficultyClassName() const { return choice_.lastClassName; }
  const std::shared_ptr<Level>& level() const { return lastLevel_; }
  bool GetLengthRunning() const { return getLength_.IsRunning(); }
  bool RefreshBestAnimRunning() const { return refreshBestAnim_.IsRunning(); }

  void SetData(std::shared_ptr<Level> level, bool forceLoad, bool isOpen);
  void SetDifficulty(int difficultyIndex, bool isAutoSet);
  // True when the refresh animation runs (the caller waits until RefreshBestAnimRunning is false).
  bool SetLastResult(const std::string& lastResultString, bool openInfoPanel, std::shared_ptr<Level> newLevel);
  void StopRefreshBestAnim();
  void RefreshProgressDisplay(const Level& level);
  void SaveSelectedDifficulty();
  void ShowMoreInfo();
  void SetLastGameRecordOpened(bool opened);
  void OnClickLevel(int index);
  void OpenSeriesPoster();
  static int GetStarByRate(float rate);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine GetLength(bool isOpen);
  engine::Routine RefreshBestAnim();
  engine::Routine CountScore(int32_t from, int32_t to);
  engine::Routine FailAfterPopup(bool sizeQueryFailed);
  void ShowLoadFailedPopup();
  void ShowSizeQueryFailedPopup();
  bool ShowLastResult(const LastResult* last, bool openInfoPanel, std::shared_ptr<Level> newLevel);
  void EndRefresh();
  void ShowScore(int32_t value);
  void ShowClearStatus(int state);
  void SetPlayEnabled(bool enabled);
  void ShowLoading(bool shown);
  void EaseLoadingRing(float target);
  std::vector<std::string> SlotNames() const;
  bool HarderOpen() const;
  std::string UserId() const;

  DifficultyChoice choice_;
  HarderUnlockGesture gesture_;
  std::shared_ptr<Level> lastLevel_;
  std::string lastLevelId_;
  std::shared_ptr<Level> newLevelToSet_;
  std::string posterKey_;
  // The shown best, kept as numbers: the refresh starts from them, not from the texts.
  float shownRate_ = 0;
  int32_t shownScore_ = 0;
  bool lastGameRecordOpened_ = false;
  bool started_ = false;
  engine::RoutineHandle getLength_;
  engine::RoutineHandle refreshBestAnim_;
  engine::RoutineHandle starUpdate_;
};

}  // namespace qylvane
