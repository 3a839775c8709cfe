// The mode controller of a challenge level, started from the challenge screen: hands every judgement
// to the challenge rules (ChallengeModeScore) and ends the level when more units are missed than the
// level's pass rate allows, keeps the head-up display with its seven dots current, plays explain
// levels by itself with their hints, pauses through its pause screen (and opens it when the app leaves
// the foreground), ends the run behind its cut-out, returns to "Challenge" and hands over its result.
// It knows no mods.
#pragma once

#include <cstdint>
#include <memory>

#include "core/catalogue/challenge_level_info.h"
#include "core/catalogue/challenge_level_table.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/challenge_mode_score.h"
#include "gameplay/modes/completion_rate.h"
#include "gameplay/modes/mode_controller_shell.h"

namespace engine {
class Text;
}  // namespace engine

namespace qylvane {

class ChallengeHintControl;
class ChallengePauseUIControl;
class PauseScreenControl;

class ChallengeInLevelController : public ModeControllerShell {
 public:
  static constexpr const char* kReturnScene = "Challenge";
  static constexpr const char* kGameplayId = "challenge_play";
  static constexpr int kDotCount = static_cast<int>(CompletionRate::kDotThresholds.size());
  // The note speed at which an explain level plays itself.
  static constexpr float kExplainSpeed = 7.944444f;
  // Levels above this id show every dot slot.
  static constexpr int32_t kAllDotsAbove = 1006;

  // The controller's own state beside the score: the run's lifecycle and the head-up display.
  struct State : ShellState {
    // The level plays itself with hints.
    bool explain = false;
  };

  int32_t levelId = 0;
  float passRate = 0.0f;
  engine::Color challengeColor{1.0f, 0.78f, 0.35f, 1.0f};
  // The challenge screen's table of challenge levels, for the level's kind and short title; without
  // one the level handed over with the parameters is the only one known.
  std::shared_ptr<const ChallengeLevelTable> challengeLevelTable;

  // Scene references, set by the template; any may be empty.
  // The pause screen, shown while the level plays.
  engine::Ref<ChallengePauseUIControl> pauseUIControl;
  // The level's short title on the display, on the cut-out and with the failure animation.
  engine::Ref<engine::Text> challengeIcon;
  engine::Ref<engine::Text> cutoutChallengeIcon;
  engine::Ref<engine::Text> faildChallengeIcon;
  engine::Ref<engine::GameObject> autoPlayHint;
  engine::Ref<ChallengeHintControl> hintControl;
  engine::Ref<engine::GameObject> allDots;

  // The challenge screen's hand-over, in place of the one-argument form: the parameters and the
  // level they play.
  void SetInsideLevelParams(InsideLevelParams params, const ChallengeLevelInfo& levelInfo);
  using InLevelController::SetInsideLevelParams;

  InsideLevelParams GetInsideLevelParams(LevelInformation* levelInformation) override;
  void GetJudge(JudgeType judgeType, float deltaTime) override;
  InsideLevelResult ControllerOver() override;

  const State& state() const { return state_; }
  const ChallengeModeScore& score() const { return score_; }
  // The level's kind from the table, or from the level handed over when the table lacks it.
  int32_t LevelType() const;

 protected:
  ShellState& RunState() override { return state_; }
  PauseScreenControl* PauseScreen() const override;
  const JudgementTally& Tally() const override { return score_.tally(); }
  float Life() const override { return score_.life(); }
  int32_t DotNum() const override { return score_.dotNum(); }
  void OnCountsReady(LevelInformation& information) override;
  void PlayEndAnimations(ShellState& state) override;
  const char* SongFailedMessage() const override;
  void OnLeave() override;
  const char* ReturnScene() const override { return kReturnScene; }

 private:
  void ShowTitle(const engine::Ref<engine::Text>& icon) const;

  State state_;
  ChallengeModeScore score_;
  ChallengeLevelInfo levelInfo_;
};

}  // namespace qylvane
