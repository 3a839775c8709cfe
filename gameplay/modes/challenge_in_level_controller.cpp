/*
 * Runs one challenge level, scoring each judgement and ending the run early when the score reports
 * a crash. SetInsideLevelParams stores the level first; GetInsideLevelParams then builds a new
 * score from its pass rate and prepares the screen. OnCountsReady gives that score its note
 * counts, GetJudge feeds it, and ControllerOver reads the result from it. Levels of the explain
 * type play themselves with hints until OnLeave undoes that setup.
 */
#include "gameplay/modes/challenge_in_level_controller.h"

#include <utility>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gameplay/hints/challenge_hint_control.h"
#include "gameplay/pause/challenge_pause_ui_control.h"

namespace qylvane {

namespace {

constexpr float kFailedExtraTime = 0.235f;

}  // namespace

void ChallengeInLevelController::SetInsideLevelParams(InsideLevelParams params, const ChallengeLevelInfo& levelInfo) {
  InLevelController::SetInsideLevelParams(std::move(params));
  levelInfo_ = levelInfo;
  levelId = levelInfo.id;
  passRate = levelInfo.passRate;
  if (levelId > kAllDotsAbove) SetActive(allDots, true);
}

// The table's entry wins; the info stored by SetInsideLevelParams serves both when there is no
// table and when the table lacks this id.
int32_t ChallengeInLevelController::LevelType() const {
  if (challengeLevelTable) {
    if (const ChallengeLevelInfo* level = challengeLevelTable->GetLevelById(levelId)) return level->type;
  }
  return levelInfo_.type;
}

InsideLevelParams ChallengeInLevelController::GetInsideLevelParams(LevelInformation* information) {
  // Replacing the score drops the tally, life and counts of an earlier run, so OnCountsReady has
  // to follow for every run.
  score_ = ChallengeModeScore(passRate);
  StartRun(information);

  if (LevelType() == ChallengeLevelInfo::kExplainType) {
    state_.explain = true;
    if (ChallengeHintControl* hints = hintControl.Get()) {
      // The hints receive their level before their object is activated.
      hints->SetInfo(information, levelId);
      hints->gameObject().SetActive(true);
    }
    SetJudgeAutoPlay(true);
    SetActive(autoPlayHint, true);
    // Has to be set before LevelParams is returned, as the caller takes the speed from there.
    LevelParams.speed = kExplainSpeed;
  }
  if (ChallengePauseUIControl* pause = pauseUIControl.Get()) {
    pause->gameObject().SetActive(true);
    // Without the challenge screen's table the card stays blank, as the titles do.
    if (challengeLevelTable) {
      pause->SetInfo(levelId, *challengeLevelTable);
    } else {
      pause->SetInfo(levelId, ChallengeLevelTable(std::vector<ChallengeLevelInfo>{}));
    }
  }
  ShowTitle(challengeIcon);
  ShowTitle(cutoutChallengeIcon);
  return LevelParams;
}

void ChallengeInLevelController::ShowTitle(const engine::Ref<engine::Text>& icon) const {
  engine::Text* text = icon.Get();
  // Without a text, a table or a matching entry the title keeps whatever it shows.
  if (text == nullptr || !challengeLevelTable || !challengeLevelTable->GetLevelById(levelId)) return;
  text->SetText(challengeLevelTable->GetLitTitle(levelId));
}

PauseScreenControl* ChallengeInLevelController::PauseScreen() const { return pauseUIControl.Get(); }

void ChallengeInLevelController::OnCountsReady(LevelInformation& information) {
  for (auto& graphic : outSideUiImages) {
    if (engine::Graphic* g = graphic.Get()) g->SetColor(challengeColor);
  }
  score_.SetCounts(information.allComboNum, information.challengeTimeComboNum);
}

void ChallengeInLevelController::GetJudge(JudgeType judgeType, float deltaTime) {
  RecordJudge(judgeType, deltaTime);
  state_.thisFrameGotJudge = true;
  // Apply stands first so that the judgement is scored even when Info() is null. Setting crashed
  // along with levelOver lets ProgressControl end the run without waiting for unjudged notes and
  // play its crash effect.
  if (score_.Apply(judgeType, deltaTime) && Info() != nullptr) {
    Info()->levelOver = true;
    Info()->crashed = true;
  }
}

void ChallengeInLevelController::PlayEndAnimations(ShellState& state) {
  if (score_.crashed()) {
    state.levelOverTime += kFailedExtraTime;
    SetActive(failedAnim, true);
    ShowTitle(faildChallengeIcon);
  }
}

const char* ChallengeInLevelController::SongFailedMessage() const {
  return "The song of the challenge level could not be loaded; returning to the challenge screen";
}

void ChallengeInLevelController::OnLeave() {
  // Ordinary levels leave early, so the judge's auto play is switched off only where the explain
  // setup switched it on.
  if (!state_.explain) return;
  if (ChallengeHintControl* hints = hintControl.Get()) {
    hints->Clear();
    hints->gameObject().SetActive(false);
  }
  SetJudgeAutoPlay(false);
  SetActive(autoPlayHint, false);
}

InsideLevelResult ChallengeInLevelController::ControllerOver() {
  FinishCutout();
  const JudgementTally& t = score_.tally();
  // The arguments go by position and many are counts, so their order must follow the
  // constructor's. Misses are not read directly but worked out by the tally from the level's full
  // combo count.
  InsideLevelResult result(LevelParams.gameplayId, nullptr, nullptr, score_.allComboNum(), score_.maxComboScore(),
                           score_.challengeTimeComboNum(), t.comboScore, t.maxCombo,
                           t.MissedUnits(score_.allComboNum()), t.bad, t.perfect, t.early, t.late, t.maxPerfect,
                           score_.life(), score_.crashed(), state_.skip, t.judgeCount, 1.0f);
  result.songFailed = state_.songFailed;
  return result;
}

}  // namespace qylvane
