// The scene shell that every mode controller shares: fits the safe area, starts the run behind the
// touch blocker, records the judgements, keeps the combo, life and dots of the head-up display current,
// pauses when the app leaves the foreground, serves the pause screen (PausableRun), and ends the level
// behind its cut-out before returning to the mode's scene. Each mode adds its rules and its display.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_update_order.h"
#include "gameplay/modes/in_level_controller.h"
#include "gameplay/pause/pausable_run.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace qylvane {

class EventTrigger;
struct JudgementTally;
class PauseScreenControl;
class ProgressControl;
class TweenOneShootControl;

class ModeControllerShell : public InLevelController, public PausableRun {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kModeController;
  // Seconds from the level's start until the pause hint plays.
  static constexpr float kPauseHintDelay = 3.1f;
  // Added to the clock's play offset: the controller's start-up time before the song may start.
  static constexpr float kPlayOffset = 1.7f;

  // The run's lifecycle and the head-up display, beside the score; each mode extends it.
  struct ShellState {
    // The level's counts have been handed to the score.
    bool instantiateReady = false;
    bool skip = false;
    float levelOverTime = 1.8f;
    int32_t lastCombo = 0;
    float lastLife = 1.0f;
    int32_t lastDotNum = 0;
    bool thisFrameGotJudge = false;
    // The app left the foreground during play.
    bool leave = false;
    // LevelOver has run: it runs once per level, whoever asks.
    bool levelOverDone = false;
    // The level ended because its song could not be played.
    bool songFailed = false;
    bool controllerOverDone = false;
  };

  // Scene references, set by the template; any may be empty.
  engine::Ref<engine::GameObject> safeAreaPanel;
  engine::Ref<engine::GameObject> playCanvas;
  engine::Ref<engine::GameObject> pauseHint;
  engine::Ref<engine::GameObject> failedAnim;
  std::vector<engine::Ref<engine::Graphic>> uiImages;
  std::vector<engine::Ref<engine::Graphic>> outSideUiImages;
  std::vector<engine::Ref<engine::GameObject>> dots;
  engine::Ref<engine::Text> comboText;
  engine::Ref<engine::RectTransform> lifeBarFill;
  engine::Ref<engine::GameObject> earlyAnim;
  engine::Ref<engine::GameObject> lateAnim;
  // The cut-out that covers the field at the end (its object, its placement and its animation), and
  // the mask that covers the switch back and is taken away in the next scene by its trigger.
  engine::Ref<engine::GameObject> cutout;
  engine::Ref<engine::RectTransform> cutoutTransform;
  engine::Ref<TweenOneShootControl> cutoutAnimator;
  engine::Ref<engine::GameObject> cutoutMask;
  engine::Ref<EventTrigger> cutoutMaskEventTrigger;

  void LevelOver() override;
  void SetUiColor(engine::Color color) override;

  // The pause screen's calls.
  void Pause() override;
  void Resume() override;
  void Skip() override;
  void SetLevelOverTime(float seconds) override { RunState().levelOverTime = seconds; }
  void RestartPauseHint() override;
  LevelInformation* PausedLevel() const override { return Info(); }

  // Every judgement received, in order, with the level's real time of the frame (for tools that
  // replay or check a run).
  struct ReceivedJudgement {
    JudgeType type;
    float deltaTime;
    float time;
  };
  const std::vector<ReceivedJudgement>& receivedJudgements() const { return received_; }

 protected:
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

  // The start every mode shares: the safe area, the play canvas, the clock's offset, the pause hint,
  // the touches held until the song starts, and the player's speed and offset.
  void StartRun(LevelInformation* information);
  // Records the judgement, hands the counts over if the first frame's update has not, and plays the
  // early and late marks (for every early or late perfect, counted or not).
  void RecordJudge(JudgeType judgeType, float deltaTime);
  void CopyCounts();
  // The cut-out's last part, once: the mask gives way to the scene entered, then the controller goes.
  void FinishCutout();

  ProgressControl* Clock() const;
  bool ClockPlaying() const;
  bool ClockStartPending() const;
  void SetClockPlaying(bool play);
  void AddClockPlayOffset(float seconds);
  void SetJudgeAutoPlay(bool autoPlay);

  static void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
  // A one-shot animation replays from its start.
  static void PlayOnce(const engine::Ref<engine::GameObject>& anim);

  // Null once the level scene is gone: the controller outlives it.
  LevelInformation* Info() const { return levelInformation.Get(); }

  // The mode's side.
  virtual ShellState& RunState() = 0;
  virtual PauseScreenControl* PauseScreen() const = 0;
  virtual const JudgementTally& Tally() const = 0;
  virtual float Life() const = 0;
  virtual int32_t DotNum() const = 0;
  // The level's counts are known: colour the display and hand them to the score.
  virtual void OnCountsReady(LevelInformation& information) = 0;
  // The played level ended (not skipped): the mode's end animations, which may lengthen the time
  // until the leave.
  virtual void PlayEndAnimations(ShellState& state) = 0;
  // Logged when the song could not be loaded.
  virtual const char* SongFailedMessage() const = 0;
  // Run on the leave, after the panel and the pause screen are hidden.
  virtual void OnLeave() {}
  virtual const char* ReturnScene() const = 0;

 private:
  void FitSafeArea();
  void UpdateHud();
  void DrawLifeBar(ShellState& s);
  void AppLeft();
  void CheckLeave();
  void LeaveLevel();

  std::vector<ReceivedJudgement> received_;
};

}  // namespace qylvane
