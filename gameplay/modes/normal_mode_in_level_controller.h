// The mode controller of an ordinary play started from the song selection: reads the mods, shows the
// level's illustration, hands every judgement to the normal mode's score (NormalModeScore) and ends the
// level when the life bar runs out, keeps the head-up display current, pauses when the app leaves the
// foreground, ends the run behind its cut-out and hands over its result.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_update_order.h"
#include "gameplay/modes/completion_rate.h"
#include "gameplay/modes/in_level_controller.h"
#include "gameplay/modes/normal_mode_score.h"
#include "gameplay/pause/pausable_run.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace qylvane {

class AddressableImageLoader;
class EventTrigger;
class PauseUIControl;
class ProgressControl;
class TweenOneShootControl;

class NormalModeInLevelController : public InLevelController, public PausableRun {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kModeController;
  static constexpr const char* kReturnScene = "LevelSelect";
  // Stars shown: one per threshold of the rate.
  static constexpr int kStarCount = static_cast<int>(CompletionRate::kStarThresholds.size());
  // Seconds from the level's start until the pause hint plays.
  static constexpr float kPauseHintDelay = 3.1f;
  // Added to the clock's play offset: the controller's start-up time before the song may start.
  static constexpr float kPlayOffset = 1.7f;

  // The controller's own state beside the score: the run's lifecycle and the head-up display.
  struct State {
    // The level's counts have been handed to the score.
    bool instantiateReady = false;
    bool skip = false;
    float levelOverTime = 1.8f;
    int32_t lastCombo = 0;
    float lastLife = 1.0f;
    int32_t lastDotNum = 0;
    bool thisFrameGotJudge = false;
    bool autoPlay = false;
    // The app left the foreground during play.
    bool leave = false;
    // LevelOver has run: it runs once per level, whoever asks.
    bool levelOverDone = false;
    bool controllerOverDone = false;
  };

  // Scene references, set by the template; any may be empty.
  engine::Ref<engine::GameObject> safeAreaPanel;
  // The pause screen, shown while the level plays.
  engine::Ref<PauseUIControl> pauseUIControl;
  engine::Ref<engine::GameObject> playCanvas;
  engine::Ref<engine::GameObject> pauseHint;
  engine::Ref<engine::GameObject> apAnim;
  engine::Ref<engine::GameObject> failedAnim;
  std::vector<engine::Ref<engine::Graphic>> uiImages;
  std::vector<engine::Ref<engine::Graphic>> outSideUiImages;
  // The star objects, at least seven.
  std::vector<engine::Ref<engine::GameObject>> dots;
  engine::Ref<engine::Text> comboText;
  engine::Ref<engine::RectTransform> lifeBarFill;
  engine::Ref<engine::GameObject> lifeBar;
  engine::Ref<engine::GameObject> earlyAnim;
  engine::Ref<engine::GameObject> lateAnim;
  engine::Ref<engine::GameObject> mirrorModIcon;
  engine::Ref<engine::GameObject> noFailModIcon;
  engine::Ref<engine::GameObject> noBadModIcon;
  engine::Ref<engine::GameObject> hideHealthBarModIcon;
  engine::Ref<engine::GameObject> autoPlayModIcon;
  std::array<engine::Ref<engine::GameObject>, 3> borderHealthBarModIcons;
  engine::Ref<engine::GameObject> autoPlayTransform;
  engine::Ref<engine::Text> trackNameText;
  engine::Ref<engine::Text> artistNameText;
  // The level's illustration behind the play, on the cut-out, and with the all-perfect and failure
  // animations.
  engine::Ref<AddressableImageLoader> illustrationLoader;
  engine::Ref<AddressableImageLoader> cutoutIllustrationLoader;
  engine::Ref<AddressableImageLoader> apIllustrationLoader;
  engine::Ref<AddressableImageLoader> failedIllustrationLoader;
  // The cut-out that covers the field at the end (its object, its placement and its animation), and
  // the mask that covers the switch back and is taken away in the next scene by its trigger.
  engine::Ref<engine::GameObject> cutout;
  engine::Ref<engine::RectTransform> cutoutTransform;
  engine::Ref<TweenOneShootControl> cutoutAnimator;
  engine::Ref<engine::GameObject> cutoutMask;
  engine::Ref<EventTrigger> cutoutMaskEventTrigger;

  InsideLevelParams GetInsideLevelParams(LevelInformation* levelInformation) override;
  void GetJudge(JudgeType judgeType, float deltaTime) override;
  void LevelOver() override;
  void SetUiColor(engine::Color color) override;
  InsideLevelResult ControllerOver() override;

  // The pause screen's calls.
  void Pause() override;
  void Resume() override;
  void Skip() override;
  void SetLevelOverTime(float seconds) override { state_.levelOverTime = seconds; }
  void RestartPauseHint() override;
  LevelInformation* PausedLevel() const override { return Info(); }

  const State& state() const { return state_; }
  // The rules' side of the run: counts, rate, stars and life.
  const NormalModeScore& score() const { return score_; }

  // Every judgement received, in order, with the level's real time of the frame (for tools that
  // replay or check a run).
  struct ReceivedJudgement {
    JudgeType type;
    float deltaTime;
    float time;
  };
  const std::vector<ReceivedJudgement>& receivedJudgements() const { return received_; }

  // Run when the run fails to start because its song could not be loaded, after the error is shown.
  std::function<void()> onSongFailed;

 protected:
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

 private:
  void CopyCounts();
  void UpdateHud();
  void CheckLeave();
  void LeaveLevel();
  // The level clock: whether it follows the song, whether a start or resume is pending.
  ProgressControl* Clock() const;
  bool ClockPlaying() const;
  bool ClockStartPending() const;
  void SetClockPlaying(bool play);
  void AddClockPlayOffset(float seconds);
  // The judge's switches.
  void SetJudgeBadHits(bool report);
  void SetJudgeAutoPlay(bool autoPlay);
  void AppLeft();
  void PlayOnce(const engine::Ref<engine::GameObject>& anim);
  // The sprite key of the level's illustration; empty when the level names none.
  std::string IllustrationKey() const;
  void ShowIllustration(const engine::Ref<AddressableImageLoader>& loader) const;

  // Null once the level scene is gone: the controller outlives it.
  LevelInformation* Info() const { return levelInformation.Get(); }

  State state_;
  NormalModeScore score_;
  std::vector<ReceivedJudgement> received_;
};

}  // namespace qylvane
