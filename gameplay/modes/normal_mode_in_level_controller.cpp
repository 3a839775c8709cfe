/*
 * Turns the chosen mods into score rules and lit icons, passes the judgements on to the score, and
 * packs the finished run into a result. GetInsideLevelParams has to run first because it builds
 * score_; OnCountsReady then gives that score its totals, and GetJudge feeds it. A crash ends the
 * level through flags on the shared LevelInformation, while state_ carries the auto-play choice
 * through to the end animations and the clean-up on leaving.
 */
#include "gameplay/modes/normal_mode_in_level_controller.h"

#include <string>

#include "core/assets/addressable_image_loader.h"
#include "core/catalogue/level.h"
#include "core/save/chosen_mods.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/pause/pause_ui_control.h"

namespace qylvane {

InsideLevelParams NormalModeInLevelController::GetInsideLevelParams(LevelInformation* information) {
  StartRun(information);

  const std::shared_ptr<LevelDifference> difficulty = LevelParams.PlayedDifficulty();
  // Without a difficulty the class name is empty, which DamageFor answers with its fallback of
  // 0.06 life per miss.
  const float damage = NormalModeScore::DamageFor(difficulty ? difficulty->chartInfo->level : std::string());

  NormalModeScore::Mods mods;
  if (ChosenMods::Mirror()) {
    SetActive(mirrorModIcon, true);
    // The chart inside LevelParams is mirrored in place, so this has to happen before LevelParams
    // is returned below.
    LevelParams.chart.Mirror();
  }
  if (ChosenMods::NoFail()) {
    mods.noFail = true;
    SetActive(noFailModIcon, true);
  }
  if (ChosenMods::NoBad()) {
    mods.noBad = true;
    SetActive(noBadModIcon, true);
    SetJudgeBadHits(false);
  }
  // With a border of 2, only icon 1 is lit and icons 0 and 2 are switched off. A value outside 1
  // to 3 leaves the mod off and the icons untouched.
  int32_t border = ChosenMods::BorderHealthBar();
  if (border >= 1 && border <= 3) {
    mods.borderHealthBar = border;
    for (int i = 0; i < 3; ++i) SetActive(borderHealthBarModIcons[i], i == border - 1);
  }
  // This replaces the whole score, tally and counts included. It has to follow the reading of the
  // mods that the score takes and precede OnCountsReady, whose counts would otherwise be lost.
  score_ = NormalModeScore(mods, damage);
  // Only the display goes: the score still tracks life, and running out still ends the level.
  if (ChosenMods::HideHealthBar()) {
    SetActive(hideHealthBarModIcon, true);
    SetActive(lifeBar, false);
  }
  if (ChosenMods::AutoPlay()) {
    state_.autoPlay = true;
    SetActive(autoPlayModIcon, true);
    SetJudgeAutoPlay(true);
    SetActive(autoPlayTransform, true);
    if (LevelParams.levelInfo && LevelParams.levelInfo->musicInfo) {
      if (engine::Text* name = trackNameText.Get()) name->SetText(LevelParams.levelInfo->musicInfo->musicName);
      if (engine::Text* artist = artistNameText.Get()) artist->SetText(LevelParams.levelInfo->musicInfo->artist);
    }
  }
  if (PauseUIControl* pause = pauseUIControl.Get()) {
    pause->gameObject().SetActive(true);
    const MusicInfo* music = LevelParams.levelInfo ? LevelParams.levelInfo->musicInfo.get() : nullptr;
    pause->SetInfo(IllustrationKey(), music ? music->musicName : std::string(), music ? music->artist : std::string());
  }
  ShowIllustration(illustrationLoader);
  ShowIllustration(cutoutIllustrationLoader);
  return LevelParams;
}

// The level's own illustrationInfo takes precedence; the id in its levelInfo is used only when
// that is absent.
std::string NormalModeInLevelController::IllustrationKey() const {
  const Level* level = LevelParams.levelInfo.get();
  if (!level) return {};
  if (level->illustrationInfo) return level->illustrationInfo->id;
  return level->levelInfo ? level->levelInfo->illustrationId : std::string();
}

void NormalModeInLevelController::ShowIllustration(const engine::Ref<AddressableImageLoader>& loader) const {
  AddressableImageLoader* target = loader.Get();
  const std::string key = IllustrationKey();
  // An empty key is not passed on, so the loader keeps whatever code it had.
  if (target && !key.empty()) target->SetCode(key);
}

PauseScreenControl* NormalModeInLevelController::PauseScreen() const { return pauseUIControl.Get(); }

void NormalModeInLevelController::OnCountsReady(LevelInformation& information) {
  // The tint needs the song's theme colour and is skipped without music info, but the score
  // receives its counts either way.
  if (LevelParams.levelInfo && LevelParams.levelInfo->musicInfo) {
    for (auto& graphic : outSideUiImages) {
      if (engine::Graphic* g = graphic.Get()) g->SetColor(LevelParams.levelInfo->musicInfo->themeUiColor);
    }
  }
  score_.SetCounts(information.allComboNum, information.challengeTimeComboNum);
}

// RecordJudge sees every judgement, even one the score then ignores, such as a Bad under the
// no-bad mod. thisFrameGotJudge is set only for those the score counted.
void NormalModeInLevelController::GetJudge(JudgeType judgeType, float deltaTime) {
  RecordJudge(judgeType, deltaTime);
  const NormalModeScore::Applied applied = score_.Apply(judgeType, deltaTime);
  if (applied.counted) state_.thisFrameGotJudge = true;
  // Under no fail the bar may run out without ending the level; the score then handles the later
  // judgements differently by itself.
  if (applied.ranOut && !score_.mods().noFail && Info() != nullptr) {
    Info()->levelOver = true;
    Info()->crashed = true;
  }
}

void NormalModeInLevelController::PlayEndAnimations(ShellState& state) {
  // The full-rate test comes first, so it wins over a crash survived under no fail. An auto-play
  // run never takes this branch, and a run that matches neither adds no time and shows no
  // animation.
  if (score_.nowPercent() >= CompletionRate::kThreshold120 && !state_.autoPlay) {
    state.levelOverTime += 0.735f;
    SetActive(apAnim, true);
    ShowIllustration(apIllustrationLoader);
  } else if (score_.crashed()) {
    state.levelOverTime += 0.235f;
    SetActive(failedAnim, true);
    ShowIllustration(failedIllustrationLoader);
  }
}

const char* NormalModeInLevelController::SongFailedMessage() const {
  return "The song of the level could not be loaded; returning to the level selection";
}

void NormalModeInLevelController::OnLeave() {
  if (state_.autoPlay) SetActive(autoPlayTransform, false);
  if (AddressableImageLoader* backdrop = illustrationLoader.Get()) backdrop->gameObject().SetActive(false);
}

InsideLevelResult NormalModeInLevelController::ControllerOver() {
  FinishCutout();
  const State& s = state_;
  const JudgementTally& t = score_.tally();
  // Misses are worked out by the tally from the level's total units, not read from its miss
  // counter.
  InsideLevelResult result(LevelParams.gameplayId, LevelParams.levelInfo, LevelParams.PlayedDifficulty(),
                           score_.allComboNum(), score_.maxComboScore(), score_.challengeTimeComboNum(), t.comboScore,
                           t.maxCombo, t.MissedUnits(score_.allComboNum()), t.bad, t.perfect, t.early, t.late,
                           t.maxPerfect, score_.life(), score_.crashed(), s.skip, t.judgeCount,
                           score_.completeRateScale());
  result.songFailed = s.songFailed;
  return result;
}

void NormalModeInLevelController::SetJudgeBadHits(bool report) {
  LevelInformation* info = Info();
  if (NoteJudgeControl* judge = info ? info->noteJudgeControl.Get() : nullptr) judge->SetInstantiateBadHit(report);
}

}  // namespace qylvane
