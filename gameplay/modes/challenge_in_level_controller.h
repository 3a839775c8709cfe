// The mode controller of a challenge level, started from the challenge screen: hands every judgement
// to the challenge rules (ChallengeModeScore) and ends the level when more units are missed than the
// level's pass rate allows, keeps the head-up display with its seven dots current, plays explain
// levels by itself with their hints, pauses through its pause screen (and opens it when the app leaves
// the foreground), ends the run behind its cut-out, returns to "Challenge" and hands over its result.
// It knows no mods.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/catalogue/challenge_level_info.h"
#include "core/catalogue/challenge_level_table.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/level_update_order.h"
#include "gameplay/modes/challenge_mode_score.h"
#include "gameplay/modes/completion_rate.h"
#include "gameplay/modes/in_level_controller.h"
#include "gameplay/modes/normal_mode_in_level_controller.h"
#include "gameplay/pause/pausable_run.h"

namespace engine {
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace qylvane {

class ChallengeHintControl;
class ChallengePauseUIControl;
class EventTrigger;
class ProgressControl;
class TweenOneShootControl;

class ChallengeInLevelController : public InLevelController, public PausableRun {
 public:
  static constexpr int kExecutionOrder = LevelUpdateOrder::kModeController;
  static constexpr const char* kReturnScene = "Challenge";
  static constexpr const char* kGameplayId = "challenge_play";
  static constexpr int kDotCount = static_cast<int>(CompletionRate::kDotThresholds.size());
  static constexpr float kPauseHintDelay = NormalModeInLevelController::kPauseHintDelay;
  static constexpr float kPlayOffset = NormalModeInLevelController::kPlayOffset;
  // The note speed at which an explain level plays itself.
  static constexpr float kExplainSpeed = 7.944444f;
  // Levels above this id show every dot slot.
  static constexpr int32_t kAllDotsAbove = 1006;

  // The controller's own state beside the score: the run's lifecycle and the head-up display.
  struct State {
    bool instantiateReady = false;
    bool skip = false;
    float levelOverTime = 1.8f;
    int32_t lastCombo = 0;
    float lastLife = 1.0f;
    int32_t lastDotNum = 0;
    bool thisFrameGotJudge = false;
    // The level plays itself with hints.
    bool explain = false;
    bool leave = false;
    bool levelOverDone = false;
    bool controllerOverDone = false;
  };

  using ReceivedJudgement = NormalModeInLevelController::ReceivedJudgement;

  int32_t levelId = 0;
  float passRate = 0.0f;
  engine::Color challengeColor{1.0f, 0.78f, 0.35f, 1.0f};
  // The challenge screen's table of challenge levels, for the level's kind and short title; without
  // one the level handed over with the parameters is the only one known.
  std::shared_ptr<const ChallengeLevelTable> challengeLevelTable;

  // Scene references, set by the template; any may be empty.
  engine::Ref<engine::GameObject> safeAreaPanel;
  // The pause screen, shown while the level plays.
  engine::Ref<ChallengePauseUIControl> pauseUIControl;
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
  // The level's short title on the display, on the cut-out and with the failure animation.
  engine::Ref<engine::Text> challengeIcon;
  engine::Ref<engine::Text> cutoutChallengeIcon;
  engine::Ref<engine::Text> faildChallengeIcon;
  engine::Ref<engine::GameObject> autoPlayHint;
  engine::Ref<ChallengeHintControl> hintControl;
  engine::Ref<engine::GameObject> allDots;
  engine::Ref<engine::GameObject> cutout;
  engine::Ref<engine::RectTransform> cutoutTransform;
  engine::Ref<TweenOneShootControl> cutoutAnimator;
  engine::Ref<engine::GameObject> cutoutMask;
  engine::Ref<EventTrigger> cutoutMaskEventTrigger;

  // The challenge screen's hand-over, in place of the one-argument form: the parameters and the
  // level they play.
  void SetInsideLevelParams(InsideLevelParams params, const ChallengeLevelInfo& levelInfo);
  using InLevelController::SetInsideLevelParams;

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
  const ChallengeModeScore& score() const { return score_; }
  const std::vector<ReceivedJudgement>& receivedJudgements() const { return received_; }
  // The level's kind from the table, or from the level handed over when the table lacks it.
  int32_t LevelType() const;

 protected:
  void Update() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

 private:
  void FitSafeArea();
  void CopyCounts();
  void UpdateHud();
  void CheckLeave();
  void AppLeft();
  void LeaveLevel();
  void ShowTitle(const engine::Ref<engine::Text>& icon) const;
  ProgressControl* Clock() const;
  bool ClockPlaying() const;
  void SetJudgeAutoPlay(bool autoPlay);

  LevelInformation* Info() const { return levelInformation.Get(); }

  State state_;
  ChallengeModeScore score_;
  ChallengeLevelInfo levelInfo_;
  std::vector<ReceivedJudgement> received_;
};

}  // namespace qylvane
