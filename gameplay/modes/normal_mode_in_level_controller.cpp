#include "gameplay/modes/normal_mode_in_level_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app/app_hooks.h"
#include "core/app/game_clock.h"
#include "core/app/game_manager.h"
#include "core/catalogue/level.h"
#include "core/save/mods_control.h"
#include "core/save/settings_control.h"
#include "core/app/simple_coroutine.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/level/level_information.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/progress_control.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/blocking/touch_blocker.h"

namespace qylvane {

namespace {

// Screens wider than 9:14 play in a centred 9:14 column.
constexpr float kColumnAspect = 0.64285713f;
// The HUD redraws the life bar only when it moved by more than this.
constexpr float kLifeRedraw = 0.0001f;
// Seconds the scene must have been loaded before losing focus pauses the run.
constexpr double kLeavePauseAfter = 3.0;
// Seconds from ControllerOver to the controller's removal: its cut-out.
constexpr float kCutoutTime = 1.5f;

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

int32_t NormalModeInLevelController::ComboStep(int32_t nowCombo) {
  if (nowCombo < 5) return 1;
  if (nowCombo <= 10) return 2;
  if (nowCombo < 20) return 3;
  return 4;
}

int32_t NormalModeInLevelController::MaxComboScore(int32_t allComboNum) {
  static constexpr int32_t kSixToEleven[] = {7, 9, 11, 14, 17, 20};
  if (allComboNum <= 5) return std::max(allComboNum, 0);
  if (allComboNum <= 11) return kSixToEleven[allComboNum - 6];
  return 4 * allComboNum - 24;
}

int NormalModeInLevelController::HistogramIndex(float deltaTime) {
  if (!(deltaTime > -0.095f && deltaTime < 0.095f)) return -1;
  // In single precision a timing just below 0.095 gives 19, one past the last bin.
  int index = static_cast<int>(std::trunc((deltaTime + 0.095f) / 0.01f));
  return std::clamp(index, 0, static_cast<int>(kJudgeBins) - 1);
}

int32_t NormalModeInLevelController::StarCount(float percent) {
  int32_t stars = 0;
  for (float threshold : kStarThresholds) {
    if (percent >= threshold) ++stars;
  }
  return stars;
}

float NormalModeInLevelController::DamageFor(const std::string& difficultyClassName) {
  if (difficultyClassName == "EZ") return 0.067f;
  if (difficultyClassName == "HD") return 0.034f;
  return 0.06f;
}

float NormalModeInLevelController::BorderTargetFor(int32_t borderHealthBar) {
  switch (borderHealthBar) {
    case 1:
      return 0.99999f;
    case 2:
      return 1.09999f;
    case 3:
      return 1.19999f;
    default:
      return 0.0f;
  }
}

InsideLevelParams NormalModeInLevelController::GetInsideLevelParams(LevelInformation* information) {
  levelInformation = information;
  level_ = engine::Ref<LevelInformation>(information);

  // The safe-area panel: a centred 9:14 column on wide screens, the platform's safe area otherwise.
  if (engine::GameObject* panel = safeAreaPanel.Get()) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&panel->transform())) {
      const engine::Input& input = engine::Runtime::Current().Get<engine::Input>();
      engine::ScreenSize size = input.Size();
      engine::ScreenRect safe = input.SafeArea();
      if (size.width > 0 && size.height > 0) {
        float w = static_cast<float>(size.width);
        float h = static_cast<float>(size.height);
        float r = w / h;
        engine::Vector2 min{safe.x / w, safe.y / h};
        engine::Vector2 max{(safe.x + safe.width) / w, (safe.y + safe.height) / h};
        if (r > kColumnAspect) {
          float m = (5.0f * r - 3.21429f) / (5.0f * r) * 0.5f;
          min.x = m;
          max.x = 1.0f - m;
        }
        rect->SetAnchors(min, max);
      }
    }
  }

  SetActive(playCanvas, true);
  AddClockPlayOffset(kPlayOffset);
  SimpleCoroutine::SimpleDelay(*this, kPauseHintDelay, [this] { SetActive(pauseHint, true); });

  // Touches wait for the song's start.
  TouchBlocker::Block(false);
  SimpleCoroutine::SimpleWaitUntil(
      *this,
      [this] {
        LevelInformation* info = Info();
        return info == nullptr || !info->progressControl.Get() || info->nowRealTime > 0.0f;
      },
      [] { TouchBlocker::Release(false); });

  const SettingsControl& settings = SettingsControl::Current();
  LevelParams.speed = settings.MappedSpeed();
  LevelParams.offset = settings.OffsetInMillisecond() / 1000.0f;

  std::shared_ptr<LevelDifference> difficulty;
  if (LevelParams.levelInfo && LevelParams.selectedDifficulty >= 0 &&
      static_cast<size_t>(LevelParams.selectedDifficulty) < LevelParams.levelInfo->chartInfos.size()) {
    difficulty = LevelParams.levelInfo->chartInfos[LevelParams.selectedDifficulty];
  }
  state_.damage = DamageFor(difficulty ? difficulty->chartInfo->level : std::string());

  if (ModsControl::Mirror()) {
    SetActive(mirrorModIcon, true);
    LevelParams.chart.Mirror();
  }
  if (ModsControl::NoFail()) {
    state_.noFail = true;
    SetActive(noFailModIcon, true);
  }
  if (ModsControl::NoBad()) {
    state_.noBad = true;
    SetActive(noBadModIcon, true);
    state_.completeRateScale *= 0.8f;
    SetJudgeBadHits(false);
  }
  int32_t border = ModsControl::BorderHealthBar();
  if (border >= 1 && border <= 3) {
    state_.borderHealthBar = border;
    for (int i = 0; i < 3; ++i) SetActive(borderHealthBarModIcons[i], i == border - 1);
    state_.borderTarget = BorderTargetFor(border);
  }
  if (ModsControl::HideHealthBar()) {
    SetActive(hideHealthBarModIcon, true);
    SetActive(lifeBar, false);
  }
  if (ModsControl::AutoPlay()) {
    state_.autoPlay = true;
    SetActive(autoPlayModIcon, true);
    SetJudgeAutoPlay(true);
    SetActive(autoPlayTransform, true);
    if (LevelParams.levelInfo && LevelParams.levelInfo->musicInfo) {
      if (engine::Text* name = trackNameText.Get()) name->SetText(LevelParams.levelInfo->musicInfo->musicName);
      if (engine::Text* artist = artistNameText.Get()) artist->SetText(LevelParams.levelInfo->musicInfo->artist);
    }
  }
  return LevelParams;
}

void NormalModeInLevelController::CopyCounts() {
  if (state_.instantiateReady || Info() == nullptr) return;
  state_.instantiateReady = true;
  if (LevelParams.levelInfo && LevelParams.levelInfo->musicInfo) {
    for (auto& graphic : outSideUiImages) {
      if (engine::Graphic* g = graphic.Get()) g->SetColor(LevelParams.levelInfo->musicInfo->themeUiColor);
    }
  }
  state_.allComboNum = Info()->allComboNum;
  state_.challengeTimeComboNum = std::max(Info()->challengeTimeComboNum, 0);
  state_.maxComboScore = MaxComboScore(state_.allComboNum);
  // One judgement per combo unit, bad touches aside: judging frames then append without allocating.
  received_.reserve(static_cast<size_t>(std::max(state_.allComboNum, 0)));
}

void NormalModeInLevelController::GetJudge(JudgeType judgeType, float deltaTime) {
  received_.push_back({judgeType, deltaTime, Info() ? Info()->nowRealTime : 0.0f});
  // A judgement in the judge's first frame comes before this component's update of that frame.
  CopyCounts();
  State& s = state_;
  if (s.crashed && s.noFail) {
    ++s.miss;
    if (judgeType == JudgeType::QylTimeLatePerfect) PlayOnce(lateAnim);
    if (judgeType == JudgeType::QylTimeEarlyPerfect) PlayOnce(earlyAnim);
    return;
  }
  if (judgeType == JudgeType::Bad && s.noBad) return;
  s.thisFrameGotJudge = true;

  int32_t type = static_cast<int32_t>(judgeType);
  if (type >= 1 && type <= 4) {
    int32_t step = ComboStep(s.nowCombo);
    s.comboScore += step;
    s.nowCombo += step;
    s.maxCombo = std::max(s.maxCombo, s.nowCombo);
  }
  int bin = HistogramIndex(deltaTime);
  if (bin >= 0) ++s.judgeCount[bin];

  switch (judgeType) {
    case JudgeType::Perfect:
      ++s.perfect;
      break;
    case JudgeType::QylTimeEarlyPerfect:
      ++s.perfect;
      ++s.early;
      PlayOnce(earlyAnim);
      break;
    case JudgeType::QylTimeLatePerfect:
      ++s.perfect;
      ++s.late;
      PlayOnce(lateAnim);
      break;
    case JudgeType::QylTimeMaxPerfect:
      ++s.maxPerfect;
      break;
    case JudgeType::Bad:
      s.nowCombo = 0;
      ++s.bad;
      break;
    case JudgeType::Miss:
    case JudgeType::QylTimeMiss:
      s.nowCombo = 0;
      ++s.miss;
      if (judgeType == JudgeType::QylTimeMiss) ++s.challengeTimeMiss;
      break;
  }
  UpdateRate();
  UpdateLife(judgeType);
}

void NormalModeInLevelController::UpdateRate() {
  State& s = state_;
  s.nowNotePercent = s.maxComboScore > 0 ? static_cast<float>(s.comboScore) / static_cast<float>(s.maxComboScore) : 0.0f;
  s.nowChallengeTimeNotePercent =
      s.challengeTimeComboNum > 0
          ? static_cast<float>(s.early + s.late + s.maxPerfect) / static_cast<float>(s.challengeTimeComboNum)
          : 0.0f;
  s.nowPercent = (s.nowNotePercent + 0.2f * s.nowChallengeTimeNotePercent) * s.completeRateScale;
  s.dotNum = StarCount(s.nowPercent);
}

void NormalModeInLevelController::UpdateLife(JudgeType judgeType) {
  State& s = state_;
  if (s.borderHealthBar > 0) {
    // The best rate still reachable from here, against the target.
    int32_t open = s.allComboNum - s.maxPerfect - s.perfect - s.miss;
    int32_t c = s.nowCombo;
    while (open >= 1 && c <= 19) {
      c += c < 5 ? 1 : (c <= 10 ? 2 : 3);
      open -= 1;
    }
    float notePart = s.maxComboScore > 0
                         ? static_cast<float>(s.comboScore + (c - s.nowCombo) + 4 * std::max(open, 0)) /
                               static_cast<float>(s.maxComboScore)
                         : 0.0f;
    float challengePart =
        s.challengeTimeComboNum > 0
            ? 0.2f * (1.0f - static_cast<float>(s.challengeTimeMiss) / static_cast<float>(s.challengeTimeComboNum))
            : 0.0f;
    s.life = (notePart + challengePart - s.borderTarget) / (1.2f - s.borderTarget);
  } else {
    float perChallengeNote = s.challengeTimeComboNum > 0 ? 1.0f / static_cast<float>(s.challengeTimeComboNum) : 0.0f;
    switch (judgeType) {
      case JudgeType::Miss:
      case JudgeType::QylTimeMiss:
        s.life -= s.damage;
        break;
      case JudgeType::QylTimeEarlyPerfect:
      case JudgeType::QylTimeLatePerfect:
        s.life += 1.1f * perChallengeNote;
        break;
      case JudgeType::QylTimeMaxPerfect:
        s.life += 1.3f * perChallengeNote;
        break;
      case JudgeType::Bad:
        s.life -= 0.2f * s.damage;
        break;
      case JudgeType::Perfect:
        break;
    }
  }
  if (s.life > 1.0f) s.life = 1.0f;
  if (s.life < 0.0f) {
    s.life = 0.0f;
    s.crashed = true;
    if (!s.noFail && Info() != nullptr) {
      Info()->levelOver = true;
      Info()->crashed = true;
    }
  }
}

void NormalModeInLevelController::SetUiColor(engine::Color color) {
  for (auto& graphic : uiImages) {
    if (engine::Graphic* g = graphic.Get()) g->SetColor(color);
  }
}

void NormalModeInLevelController::Update() {
  if (Info() == nullptr || state_.levelOverDone) return;
  if (!state_.instantiateReady && Info()->challengeTimeComboNum != -1) CopyCounts();
  CheckLeave();
  if (!ClockPlaying()) return;
  if (state_.thisFrameGotJudge) {
    state_.thisFrameGotJudge = false;
    return;
  }
  UpdateHud();
}

void NormalModeInLevelController::UpdateHud() {
  State& s = state_;
  if (s.nowCombo != s.lastCombo) {
    s.lastCombo = s.nowCombo;
    if (engine::Text* text = comboText.Get()) {
      // Formatted on the stack: the combo changes with nearly every hit.
      char combo[48] = "";
      if (s.nowCombo != 0) std::snprintf(combo, sizeof combo, "<size=43>combo </size>%d", s.nowCombo);
      text->SetText(combo);
    }
    return;
  }
  if (std::fabs(s.life - s.lastLife) > kLifeRedraw) {
    s.lastLife = s.life;
    if (engine::RectTransform* fill = lifeBarFill.Get()) fill->SetAnchorMax({s.life, fill->anchorMax().y});
    return;
  }
  if (s.dotNum > s.lastDotNum) {
    for (int32_t i = s.lastDotNum; i < s.dotNum && static_cast<size_t>(i) < dots.size(); ++i) SetActive(dots[i], true);
    s.lastDotNum = s.dotNum;
  }
}

void NormalModeInLevelController::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) AppLeft();
}

void NormalModeInLevelController::OnApplicationPause(bool paused) {
  if (paused) AppLeft();
}

void NormalModeInLevelController::AppLeft() {
  if (Info() != nullptr && Info()->nowRealTime > 0.0f && ClockPlaying()) state_.leave = true;
}

void NormalModeInLevelController::CheckLeave() {
  if (!state_.leave) return;
  state_.leave = false;
  if (!ClockPlaying() || ClockStartPending()) return;
  if (engine::Time::Current().timeSinceLevelLoad() >= kLeavePauseAfter) Pause();
}

void NormalModeInLevelController::Pause() { SetClockPlaying(false); }

void NormalModeInLevelController::Resume() { SetClockPlaying(true); }

void NormalModeInLevelController::Skip() {
  state_.skip = true;
  // Marked over as well, so that the clock does not end the level a second time.
  if (Info() != nullptr) Info()->levelOver = true;
  LevelOver();
}

void NormalModeInLevelController::PlayOnce(const engine::Ref<engine::GameObject>& anim) {
  // A one-shot animation replays from its start.
  if (engine::GameObject* o = anim.Get()) {
    o->SetActive(false);
    o->SetActive(true);
  }
}

void NormalModeInLevelController::LevelOver() {
  if (state_.levelOverDone) return;
  state_.levelOverDone = true;
  State& s = state_;
  if (Info() != nullptr && Info()->songFailed) {
    // Nothing was played: tell the player and go back.
    engine::Log::Error("The song of the level could not be loaded; returning to the level selection");
    s.skip = true;
    AppHooks::Current().ShowPopup({"system.error", "system.error", "", false}, [this](int) { LeaveLevel(); });
    return;
  }
  if (s.skip) {
    s.levelOverTime = 0.0f;
  } else if (s.nowPercent >= 1.19999f && !s.autoPlay) {
    s.levelOverTime += 0.735f;
    SetActive(apAnim, true);
  } else if (s.crashed) {
    s.levelOverTime += 0.235f;
    SetActive(failedAnim, true);
  }
  TouchBlocker::Block(false);
  BottomBar::BackLock().Lock();
  float releaseAfter = s.skip ? 0.0f : s.levelOverTime + 1.0f;
  engine::Behaviour* host = GameClock::Current().host();
  auto release = [] {
    TouchBlocker::Release(false);
    BottomBar::BackLock().Unlock();
  };
  SimpleCoroutine::SimpleDelay(host ? *host : static_cast<engine::Behaviour&>(*this), releaseAfter, release);
  SimpleCoroutine::SimpleDelay(*this, s.levelOverTime, [this] { LeaveLevel(); });
}

void NormalModeInLevelController::LeaveLevel() {
  SetActive(safeAreaPanel, false);
  if (state_.autoPlay) SetActive(autoPlayTransform, false);
  if (SceneManager* scenes = GameManager::CurrentSceneManager()) {
    if (scenes->StartNextScene(kReturnScene, 0.0)) return;
  }
  if (!engine::SceneLoader::Current().LoadScene(kReturnScene)) {
    engine::Log::Error(std::string("Cannot return to \"") + kReturnScene + "\": the scene is not known");
  }
}

InsideLevelResult NormalModeInLevelController::ControllerOver() {
  const State& s = state_;
  if (!s.controllerOverDone) {
    state_.controllerOverDone = true;
    SimpleCoroutine::SimpleDelay(*this, kCutoutTime, [this] { engine::Runtime::Current().Get<engine::World>().Destroy(gameObject()); });
  }
  std::shared_ptr<LevelDifference> difficulty;
  if (LevelParams.levelInfo && LevelParams.selectedDifficulty >= 0 &&
      static_cast<size_t>(LevelParams.selectedDifficulty) < LevelParams.levelInfo->chartInfos.size()) {
    difficulty = LevelParams.levelInfo->chartInfos[LevelParams.selectedDifficulty];
  }
  return InsideLevelResult(LevelParams.gameplayId, LevelParams.levelInfo, difficulty, s.allComboNum, s.maxComboScore,
                           s.challengeTimeComboNum, s.comboScore, s.maxCombo,
                           s.allComboNum - s.maxPerfect - s.perfect, s.bad, s.perfect, s.early, s.late, s.maxPerfect,
                           s.life, s.crashed, s.skip, s.judgeCount, s.completeRateScale);
}

ProgressControl* NormalModeInLevelController::Clock() const {
  LevelInformation* info = Info();
  return info ? info->progressControl.Get() : nullptr;
}

bool NormalModeInLevelController::ClockPlaying() const {
  ProgressControl* clock = Clock();
  return clock != nullptr && clock->isPlaying;
}

bool NormalModeInLevelController::ClockStartPending() const {
  ProgressControl* clock = Clock();
  return clock != nullptr && clock->prepareToPlay;
}

void NormalModeInLevelController::SetClockPlaying(bool play) {
  if (ProgressControl* clock = Clock()) clock->Play(play);
}

void NormalModeInLevelController::AddClockPlayOffset(float seconds) {
  if (ProgressControl* clock = Clock()) clock->playOffset += seconds;
}

void NormalModeInLevelController::SetJudgeBadHits(bool report) {
  LevelInformation* info = Info();
  if (NoteJudgeControl* judge = info ? info->noteJudgeControl.Get() : nullptr) judge->SetInstantiateBadHit(report);
}

void NormalModeInLevelController::SetJudgeAutoPlay(bool autoPlay) {
  LevelInformation* info = Info();
  if (NoteJudgeControl* judge = info ? info->noteJudgeControl.Get() : nullptr) judge->SetAutoPlay(autoPlay);
}

}  // namespace qylvane
