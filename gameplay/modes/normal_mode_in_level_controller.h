// The mode controller of an ordinary play started from the song selection: reads the mods, shows the
// level's illustration, hands every judgement to the normal mode's score (NormalModeScore) and ends the
// level when the life bar runs out, keeps the head-up display current, pauses when the app leaves the
// foreground, ends the run behind its cut-out and hands over its result.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "gameplay/level/level_information.h"
#include "gameplay/modes/completion_rate.h"
#include "gameplay/modes/mode_controller_shell.h"
#include "gameplay/modes/normal_mode_score.h"

namespace engine {
class Text;
}  // namespace engine

namespace qylvane {

class AddressableImageLoader;
class PauseScreenControl;
class PauseUIControl;

class NormalModeInLevelController : public ModeControllerShell {
 public:
  static constexpr const char* kReturnScene = "LevelSelect";
  // Stars shown: one per threshold of the rate.
  static constexpr int kStarCount = static_cast<int>(CompletionRate::kStarThresholds.size());

  // The controller's own state beside the score: the run's lifecycle and the head-up display.
  struct State : ShellState {
    bool autoPlay = false;
  };

  // Scene references, set by the template; any may be empty.
  // The pause screen, shown while the level plays.
  engine::Ref<PauseUIControl> pauseUIControl;
  engine::Ref<engine::GameObject> apAnim;
  engine::Ref<engine::GameObject> lifeBar;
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

  InsideLevelParams GetInsideLevelParams(LevelInformation* levelInformation) override;
  void GetJudge(JudgeType judgeType, float deltaTime) override;
  InsideLevelResult ControllerOver() override;

  const State& state() const { return state_; }
  // The rules' side of the run: counts, rate, stars and life.
  const NormalModeScore& score() const { return score_; }

  // Run when the run fails to start because its song could not be loaded, after the error is shown.
  std::function<void()> onSongFailed;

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
  void SetJudgeBadHits(bool report);
  // The sprite key of the level's illustration; empty when the level names none.
  std::string IllustrationKey() const;
  void ShowIllustration(const engine::Ref<AddressableImageLoader>& loader) const;

  State state_;
  NormalModeScore score_;
};

}  // namespace qylvane
