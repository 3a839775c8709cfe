#include "gameplay/modes/normal_mode_in_level_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/app/app_hooks.h"
#include "core/app/background_particle_control.h"
#include "core/app/game_clock.h"
#include "core/app/game_manager.h"
#include "core/app/simple_coroutine.h"
#include "core/assets/addressable_image_loader.h"
#include "core/catalogue/level.h"
#include "core/save/mods_control.h"
#include "core/save/settings_control.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/level_information.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/pause/pause_ui_control.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/events/event_trigger.h"
#include "ui/navigation/bottom_bar.h"
#include "ui/tween/tween_one_shoot_control.h"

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

InsideLevelParams NormalModeInLevelController::GetInsideLevelParams(LevelInformation* information) {
  levelInformation = information;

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

  const std::shared_ptr<LevelDifference> difficulty = LevelParams.PlayedDifficulty();
  const float damage = NormalModeScore::DamageFor(difficulty ? difficulty->chartInfo->level : std::string());

  NormalModeScore::Mods mods;
  if (ModsControl::Mirror()) {
    SetActive(mirrorModIcon, true);
    LevelParams.chart.Mirror();
  }
  if (ModsControl::NoFail()) {
    mods.noFail = true;
    SetActive(noFailModIcon, true);
  }
  if (ModsControl::NoBad()) {
    mods.noBad = true;
    SetActive(noBadModIcon, true);
    SetJudgeBadHits(false);
  }
  int32_t border = ModsControl::BorderHealthBar();
  if (border >= 1 && border <= 3) {
    mods.borderHealthBar = border;
    for (int i = 0; i < 3; ++i) SetActive(borderHealthBarModIcons[i], i == border - 1);
  }
  score_ = NormalModeScore(mods, damage);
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
  if (PauseUIControl* pause = pauseUIControl.Get()) {
    pause->gameObject().SetActive(true);
    const MusicInfo* music = LevelParams.levelInfo ? LevelParams.levelInfo->musicInfo.get() : nullptr;
    pause->SetInfo(IllustrationKey(), music ? music->musicName : std::string(), music ? music->artist : std::string());
  }
  ShowIllustration(illustrationLoader);
  ShowIllustration(cutoutIllustrationLoader);
  return LevelParams;
}

std::string NormalModeInLevelController::IllustrationKey() const {
  const Level* level = LevelParams.levelInfo.get();
  if (!level) return {};
  if (level->illustrationInfo) return level->illustrationInfo->id;
  return level->levelInfo ? level->levelInfo->illustrationId : std::string();
}

void NormalModeInLevelController::ShowIllustration(const engine::Ref<AddressableImageLoader>& loader) const {
  AddressableImageLoader* target = loader.Get();
  const std::string key = IllustrationKey();
  if (target && !key.empty()) target->SetCode(key);
}

void NormalModeInLevelController::CopyCounts() {
  if (state_.instantiateReady || Info() == nullptr) return;
  state_.instantiateReady = true;
  if (LevelParams.levelInfo && LevelParams.levelInfo->musicInfo) {
    for (auto& graphic : outSideUiImages) {
      if (engine::Graphic* g = graphic.Get()) g->SetColor(LevelParams.levelInfo->musicInfo->themeUiColor);
    }
  }
  score_.SetCounts(Info()->allComboNum, Info()->challengeTimeComboNum);
  // One judgement per combo unit, bad touches aside: judging frames then append without allocating.
  received_.reserve(static_cast<size_t>(std::max(Info()->allComboNum, 0)));
}

void NormalModeInLevelController::GetJudge(JudgeType judgeType, float deltaTime) {
  received_.push_back({judgeType, deltaTime, Info() ? Info()->nowRealTime : 0.0f});
  // A judgement in the judge's first frame comes before this component's update of that frame.
  CopyCounts();
  // The early and late marks play for every early or late perfect, counted or not.
  if (judgeType == JudgeType::QylTimeLatePerfect) PlayOnce(lateAnim);
  if (judgeType == JudgeType::QylTimeEarlyPerfect) PlayOnce(earlyAnim);
  const NormalModeScore::Applied applied = score_.Apply(judgeType, deltaTime);
  if (applied.counted) state_.thisFrameGotJudge = true;
  if (applied.ranOut && !score_.mods().noFail && Info() != nullptr) {
    Info()->levelOver = true;
    Info()->crashed = true;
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
  const int32_t nowCombo = score_.tally().nowCombo;
  if (nowCombo != s.lastCombo) {
    s.lastCombo = nowCombo;
    if (engine::Text* text = comboText.Get()) {
      // Formatted on the stack: the combo changes with nearly every hit.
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
  if (engine::Time::Current().timeSinceLevelLoad() < kLeavePauseAfter) return;
  Pause();
  if (PauseUIControl* pause = pauseUIControl.Get()) pause->PauseOutside();
}

void NormalModeInLevelController::Pause() { SetClockPlaying(false); }

void NormalModeInLevelController::Resume() { SetClockPlaying(true); }

void NormalModeInLevelController::RestartPauseHint() { PlayOnce(pauseHint); }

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
  if (PauseUIControl* pause = pauseUIControl.Get()) pause->SetEnabled(false);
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
  } else {
    SetActive(cutout, true);
    if (TweenOneShootControl* animator = cutoutAnimator.Get()) animator->Play();
    if (score_.nowPercent() >= CompletionRate::kThreshold120 && !s.autoPlay) {
      s.levelOverTime += 0.735f;
      SetActive(apAnim, true);
      ShowIllustration(apIllustrationLoader);
    } else if (score_.crashed()) {
      s.levelOverTime += 0.235f;
      SetActive(failedAnim, true);
      ShowIllustration(failedIllustrationLoader);
    }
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
  // The mask takes the cut-out's place and covers the switch; the cut-out waits at its start.
  SetActive(cutout, false);
  if (engine::RectTransform* placement = cutoutTransform.Get()) placement->SetAnchoredPosition({0.0f, 0.0f});
  SetActive(cutoutMask, true);
  SetActive(safeAreaPanel, false);
  // The pause screen goes with the panel: it would stay drawn over the scene entered.
  if (PauseUIControl* pause = pauseUIControl.Get()) pause->gameObject().SetActive(false);
  if (state_.autoPlay) SetActive(autoPlayTransform, false);
  if (AddressableImageLoader* backdrop = illustrationLoader.Get()) backdrop->gameObject().SetActive(false);
  // The menu's camera and background particles, which the song selection switched off for the level.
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

InsideLevelResult NormalModeInLevelController::ControllerOver() {
  const State& s = state_;
  if (!s.controllerOverDone) {
    state_.controllerOverDone = true;
    // The cut-out's last part: the mask gives way to the scene entered.
    if (EventTrigger* trigger = cutoutMaskEventTrigger.Get()) trigger->StartEvents();
    SimpleCoroutine::SimpleDelay(*this, kCutoutTime,
                                 [this] { engine::Runtime::Current().Get<engine::World>().Destroy(gameObject()); });
  }
  const JudgementTally& t = score_.tally();
  return InsideLevelResult(LevelParams.gameplayId, LevelParams.levelInfo, LevelParams.PlayedDifficulty(),
                           score_.allComboNum(), score_.maxComboScore(), score_.challengeTimeComboNum(), t.comboScore,
                           t.maxCombo, t.MissedUnits(score_.allComboNum()), t.bad, t.perfect, t.early, t.late,
                           t.maxPerfect, score_.life(), score_.crashed(), s.skip, t.judgeCount,
                           score_.completeRateScale());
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
