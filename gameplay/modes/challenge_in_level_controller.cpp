#include "gameplay/modes/challenge_in_level_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/app/app_hooks.h"
#include "core/app/background_particle_control.h"
#include "core/app/game_clock.h"
#include "core/app/game_manager.h"
#include "core/app/scene_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/save/settings_control.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/hints/challenge_hint_control.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/challenge_pause_ui_control.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/events/event_trigger.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

namespace {

// Screens wider than 9:14 play in a centred 9:14 column.
constexpr float kColumnAspect = 0.64285713f;
constexpr float kLifeRedraw = 0.0001f;
constexpr double kLeavePauseAfter = 3.0;
constexpr float kCutoutTime = 1.5f;
constexpr float kFailedExtraTime = 0.235f;

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void PlayOnce(const engine::Ref<engine::GameObject>& anim) {
  if (engine::GameObject* o = anim.Get()) {
    o->SetActive(false);
    o->SetActive(true);
  }
}

}  // namespace

void ChallengeInLevelController::SetInsideLevelParams(InsideLevelParams params, const ChallengeLevelInfo& levelInfo) {
  InLevelController::SetInsideLevelParams(std::move(params));
  levelInfo_ = levelInfo;
  levelId = levelInfo.id;
  passRate = levelInfo.passRate;
  if (levelId > kAllDotsAbove) SetActive(allDots, true);
}

int32_t ChallengeInLevelController::LevelType() const {
  if (challengeLevelTable) {
    if (const ChallengeLevelInfo* level = challengeLevelTable->GetLevelById(levelId)) return level->type;
  }
  return levelInfo_.type;
}

void ChallengeInLevelController::FitSafeArea() {
  engine::GameObject* panel = safeAreaPanel.Get();
  auto* rect = panel ? dynamic_cast<engine::RectTransform*>(&panel->transform()) : nullptr;
  if (rect == nullptr) return;
  const engine::Input& input = engine::Runtime::Current().Get<engine::Input>();
  const engine::ScreenSize size = input.Size();
  const engine::ScreenRect safe = input.SafeArea();
  if (size.width <= 0 || size.height <= 0) return;
  const float w = static_cast<float>(size.width);
  const float h = static_cast<float>(size.height);
  const float r = w / h;
  engine::Vector2 min{safe.x / w, safe.y / h};
  engine::Vector2 max{(safe.x + safe.width) / w, (safe.y + safe.height) / h};
  if (r > kColumnAspect) {
    const float m = (5.0f * r - 3.21429f) / (5.0f * r) * 0.5f;
    min.x = m;
    max.x = 1.0f - m;
  }
  rect->SetAnchors(min, max);
}

InsideLevelParams ChallengeInLevelController::GetInsideLevelParams(LevelInformation* information) {
  levelInformation = information;
  score_ = ChallengeModeScore(passRate);
  FitSafeArea();
  SetActive(playCanvas, true);
  if (ProgressControl* clock = Clock()) clock->playOffset += kPlayOffset;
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

  if (LevelType() == ChallengeLevelInfo::kExplainType) {
    state_.explain = true;
    if (ChallengeHintControl* hints = hintControl.Get()) {
      hints->SetInfo(information, levelId);
      hints->gameObject().SetActive(true);
    }
    SetJudgeAutoPlay(true);
    SetActive(autoPlayHint, true);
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
  if (text == nullptr || !challengeLevelTable || !challengeLevelTable->GetLevelById(levelId)) return;
  text->SetText(challengeLevelTable->GetLitTitle(levelId));
}

void ChallengeInLevelController::CopyCounts() {
  if (state_.instantiateReady || Info() == nullptr) return;
  state_.instantiateReady = true;
  for (auto& graphic : outSideUiImages) {
    if (engine::Graphic* g = graphic.Get()) g->SetColor(challengeColor);
  }
  score_.SetCounts(Info()->allComboNum, Info()->challengeTimeComboNum);
  received_.reserve(static_cast<size_t>(std::max(Info()->allComboNum, 0)));
}

void ChallengeInLevelController::GetJudge(JudgeType judgeType, float deltaTime) {
  received_.push_back({judgeType, deltaTime, Info() ? Info()->nowRealTime : 0.0f});
  CopyCounts();
  if (judgeType == JudgeType::QylTimeLatePerfect) PlayOnce(lateAnim);
  if (judgeType == JudgeType::QylTimeEarlyPerfect) PlayOnce(earlyAnim);
  state_.thisFrameGotJudge = true;
  if (score_.Apply(judgeType, deltaTime) && Info() != nullptr) {
    Info()->levelOver = true;
    Info()->crashed = true;
  }
}

void ChallengeInLevelController::SetUiColor(engine::Color color) {
  for (auto& graphic : uiImages) {
    if (engine::Graphic* g = graphic.Get()) g->SetColor(color);
  }
}

void ChallengeInLevelController::Update() {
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

void ChallengeInLevelController::UpdateHud() {
  State& s = state_;
  const int32_t nowCombo = score_.tally().nowCombo;
  if (nowCombo != s.lastCombo) {
    s.lastCombo = nowCombo;
    if (engine::Text* text = comboText.Get()) {
      char combo[48] = "";
      if (nowCombo != 0) std::snprintf(combo, sizeof combo, "<size=43>combo </size>%d", static_cast<int>(nowCombo));
      text->SetText(combo);
    }
    return;
  }
  const float life = score_.life();
  if (std::fabs(life - s.lastLife) > kLifeRedraw) {
    s.lastLife = life;
    if (engine::RectTransform* fill = lifeBarFill.Get()) fill->SetAnchorMax({life, fill->anchorMax().y});
    return;
  }
  const int32_t dotNum = score_.dotNum();
  if (dotNum > s.lastDotNum) {
    for (int32_t i = s.lastDotNum; i < dotNum && static_cast<size_t>(i) < dots.size(); ++i) SetActive(dots[i], true);
    s.lastDotNum = dotNum;
  }
}

void ChallengeInLevelController::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) AppLeft();
}

void ChallengeInLevelController::OnApplicationPause(bool paused) {
  if (paused) AppLeft();
}

void ChallengeInLevelController::AppLeft() {
  if (Info() != nullptr && Info()->nowRealTime > 0.0f && ClockPlaying()) state_.leave = true;
}

void ChallengeInLevelController::CheckLeave() {
  if (!state_.leave) return;
  state_.leave = false;
  ProgressControl* clock = Clock();
  if (!ClockPlaying() || clock->prepareToPlay) return;
  if (engine::Time::Current().timeSinceLevelLoad() < kLeavePauseAfter) return;
  Pause();
  if (ChallengePauseUIControl* pause = pauseUIControl.Get()) pause->PauseOutside();
}

void ChallengeInLevelController::Pause() {
  if (ProgressControl* clock = Clock()) clock->Play(false);
}

void ChallengeInLevelController::Resume() {
  if (ProgressControl* clock = Clock()) clock->Play(true);
}

void ChallengeInLevelController::RestartPauseHint() { PlayOnce(pauseHint); }

void ChallengeInLevelController::Skip() {
  state_.skip = true;
  if (Info() != nullptr) Info()->levelOver = true;
  LevelOver();
}

void ChallengeInLevelController::LevelOver() {
  if (state_.levelOverDone) return;
  state_.levelOverDone = true;
  if (ChallengePauseUIControl* pause = pauseUIControl.Get()) pause->SetEnabled(false);
  State& s = state_;
  if (Info() != nullptr && Info()->songFailed) {
    engine::Log::Error("The song of the challenge level could not be loaded; returning to the challenge screen");
    s.skip = true;
    AppHooks::Current().ShowPopup({"system.error", "system.error", "", false}, [this](int) { LeaveLevel(); });
    return;
  }
  if (s.skip) {
    s.levelOverTime = 0.0f;
  } else {
    SetActive(cutout, true);
    if (TweenOneShootControl* animator = cutoutAnimator.Get()) animator->Play();
    if (score_.crashed()) {
      s.levelOverTime += kFailedExtraTime;
      SetActive(failedAnim, true);
      ShowTitle(faildChallengeIcon);
    }
  }
  TouchBlocker::Block(false);
  BottomBar::BackLock().Lock();
  const float releaseAfter = s.skip ? 0.0f : s.levelOverTime + 1.0f;
  engine::Behaviour* host = GameClock::Current().host();
  SimpleCoroutine::SimpleDelay(host ? *host : static_cast<engine::Behaviour&>(*this), releaseAfter, [] {
    TouchBlocker::Release(false);
    BottomBar::BackLock().Unlock();
  });
  SimpleCoroutine::SimpleDelay(*this, s.levelOverTime, [this] { LeaveLevel(); });
}

void ChallengeInLevelController::LeaveLevel() {
  if (state_.explain) {
    if (ChallengeHintControl* hints = hintControl.Get()) {
      hints->Clear();
      hints->gameObject().SetActive(false);
    }
    SetJudgeAutoPlay(false);
    SetActive(autoPlayHint, false);
  }
  SetActive(cutout, false);
  if (engine::RectTransform* placement = cutoutTransform.Get()) placement->SetAnchoredPosition({0.0f, 0.0f});
  SetActive(cutoutMask, true);
  SetActive(safeAreaPanel, false);
  // The pause screen goes with the panel: it would stay drawn over the scene entered.
  if (ChallengePauseUIControl* pause = pauseUIControl.Get()) pause->gameObject().SetActive(false);
  if (GameManager* appRoot = GameManager::Instance()) {
    if (engine::Camera* camera = appRoot->mainCamera.Get()) camera->gameObject().SetActive(true);
    if (BackgroundParticleControl* particles = appRoot->mainParticle.Get()) particles->gameObject().SetActive(true);
  }
  if (SceneManager* scenes = GameManager::CurrentSceneManager()) {
    if (scenes->StartNextScene(kReturnScene, 0.0)) return;
  }
  if (!engine::SceneLoader::Current().LoadScene(kReturnScene)) {
    engine::Log::Error(std::string("Cannot return to \"") + kReturnScene + "\": the scene is not known");
  }
}

InsideLevelResult ChallengeInLevelController::ControllerOver() {
  if (!state_.controllerOverDone) {
    state_.controllerOverDone = true;
    if (EventTrigger* trigger = cutoutMaskEventTrigger.Get()) trigger->StartEvents();
    SimpleCoroutine::SimpleDelay(*this, kCutoutTime,
                                 [this] { engine::Runtime::Current().Get<engine::World>().Destroy(gameObject()); });
  }
  const JudgementTally& t = score_.tally();
  return InsideLevelResult(LevelParams.gameplayId, nullptr, nullptr, score_.allComboNum(), score_.maxComboScore(),
                           score_.challengeTimeComboNum(), t.comboScore, t.maxCombo,
                           t.MissedUnits(score_.allComboNum()), t.bad, t.perfect, t.early, t.late, t.maxPerfect,
                           score_.life(), score_.crashed(), state_.skip, t.judgeCount, 1.0f);
}

ProgressControl* ChallengeInLevelController::Clock() const {
  LevelInformation* info = Info();
  return info ? info->progressControl.Get() : nullptr;
}

bool ChallengeInLevelController::ClockPlaying() const {
  ProgressControl* clock = Clock();
  return clock != nullptr && clock->isPlaying;
}

void ChallengeInLevelController::SetJudgeAutoPlay(bool autoPlay) {
  LevelInformation* info = Info();
  if (NoteJudgeControl* judge = info ? info->noteJudgeControl.Get() : nullptr) judge->SetAutoPlay(autoPlay);
}

}  // namespace qylvane
