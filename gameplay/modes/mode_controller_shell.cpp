#include "gameplay/modes/mode_controller_shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/app/app_hooks.h"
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
#include "gameplay/judge/note_judge_control.h"
#include "gameplay/level/progress_control.h"
#include "gameplay/modes/judgement_tally.h"
#include "gameplay/pause/pause_screen_control.h"
#include "ui/events/event_trigger.h"
#include "ui/kit/input_lock.h"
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

}  // namespace

void ModeControllerShell::SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void ModeControllerShell::PlayOnce(const engine::Ref<engine::GameObject>& anim) {
  if (engine::GameObject* o = anim.Get()) {
    o->SetActive(false);
    o->SetActive(true);
  }
}

void ModeControllerShell::FitSafeArea() {
  // A centred 9:14 column on wide screens, the platform's safe area otherwise.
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

void ModeControllerShell::StartRun(LevelInformation* information) {
  levelInformation = information;
  FitSafeArea();
  SetActive(playCanvas, true);
  AddClockPlayOffset(kPlayOffset);
  SimpleCoroutine::SimpleDelay(*this, kPauseHintDelay, [this] { SetActive(pauseHint, true); });

  // Touches wait for the song's start.
  auto leadIn = std::make_shared<kit::InputLock>(kit::InputLock::Take(kit::InputLock::Touch::Plain, false));
  SimpleCoroutine::SimpleWaitUntil(
      *this,
      [this] {
        LevelInformation* info = Info();
        return info == nullptr || !info->progressControl.Get() || info->nowRealTime > 0.0f;
      },
      [leadIn] { leadIn->Release(); });

  const SettingsControl& settings = SettingsControl::Current();
  LevelParams.speed = settings.MappedSpeed();
  LevelParams.offset = settings.OffsetInMillisecond() / 1000.0f;
}

void ModeControllerShell::CopyCounts() {
  ShellState& s = RunState();
  if (s.instantiateReady || Info() == nullptr) return;
  s.instantiateReady = true;
  OnCountsReady(*Info());
  // One judgement per combo unit, bad touches aside: judging frames then append without allocating.
  received_.reserve(static_cast<size_t>(std::max(Info()->allComboNum, 0)));
}

void ModeControllerShell::RecordJudge(JudgeType judgeType, float deltaTime) {
  received_.push_back({judgeType, deltaTime, Info() ? Info()->nowRealTime : 0.0f});
  // A judgement in the judge's first frame comes before this component's update of that frame.
  CopyCounts();
  if (judgeType == JudgeType::QylTimeLatePerfect) PlayOnce(lateAnim);
  if (judgeType == JudgeType::QylTimeEarlyPerfect) PlayOnce(earlyAnim);
}

void ModeControllerShell::SetUiColor(engine::Color color) {
  for (auto& graphic : uiImages) {
    if (engine::Graphic* g = graphic.Get()) g->SetColor(color);
  }
}

void ModeControllerShell::Update() {
  ShellState& s = RunState();
  if (Info() == nullptr || s.levelOverDone) return;
  if (!s.instantiateReady && Info()->challengeTimeComboNum != -1) CopyCounts();
  CheckLeave();
  if (!ClockPlaying()) return;
  if (s.thisFrameGotJudge) {
    s.thisFrameGotJudge = false;
    return;
  }
  UpdateHud();
}

void ModeControllerShell::UpdateHud() {
  ShellState& s = RunState();
  const int32_t nowCombo = Tally().nowCombo;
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
  if (std::fabs(Life() - s.lastLife) > kLifeRedraw) {
    DrawLifeBar(s);
    return;
  }
  const int32_t dotNum = DotNum();
  if (dotNum > s.lastDotNum) {
    for (int32_t i = s.lastDotNum; i < dotNum && static_cast<size_t>(i) < dots.size(); ++i) SetActive(dots[i], true);
    s.lastDotNum = dotNum;
  }
}

void ModeControllerShell::DrawLifeBar(ShellState& s) {
  s.lastLife = Life();
  if (engine::RectTransform* fill = lifeBarFill.Get()) fill->SetAnchorMax({s.lastLife, fill->anchorMax().y});
}

void ModeControllerShell::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus) AppLeft();
}

void ModeControllerShell::OnApplicationPause(bool paused) {
  if (paused) AppLeft();
}

void ModeControllerShell::AppLeft() {
  if (Info() != nullptr && Info()->nowRealTime > 0.0f && ClockPlaying()) RunState().leave = true;
}

void ModeControllerShell::CheckLeave() {
  ShellState& s = RunState();
  if (!s.leave) return;
  s.leave = false;
  if (!ClockPlaying() || ClockStartPending()) return;
  if (engine::Time::Current().timeSinceLevelLoad() < kLeavePauseAfter) return;
  Pause();
  if (PauseScreenControl* pause = PauseScreen()) pause->PauseOutside();
}

void ModeControllerShell::Pause() { SetClockPlaying(false); }

void ModeControllerShell::Resume() { SetClockPlaying(true); }

void ModeControllerShell::RestartPauseHint() { PlayOnce(pauseHint); }

void ModeControllerShell::Skip() {
  RunState().skip = true;
  // Marked over as well, so that the clock does not end the level a second time.
  if (Info() != nullptr) Info()->levelOver = true;
  LevelOver();
}

void ModeControllerShell::LevelOver() {
  ShellState& s = RunState();
  if (s.levelOverDone) return;
  s.levelOverDone = true;
  // The display stops with the level, and a judgement's frame draws nothing: the bar shows where the
  // run ended (empty after a crash), not where it was a judgement before.
  DrawLifeBar(s);
  if (PauseScreenControl* pause = PauseScreen()) pause->SetEnabled(false);
  if (Info() != nullptr && Info()->songFailed) {
    // Nothing was played: tell the player and go back.
    engine::Log::Error(SongFailedMessage());
    s.skip = true;
    s.songFailed = true;
    AppHooks::Current().ShowPopup({"system.error", "system.error", "", false}, [this](int) { LeaveLevel(); });
    return;
  }
  if (s.skip) {
    s.levelOverTime = 0.0f;
  } else {
    SetActive(cutout, true);
    if (TweenOneShootControl* animator = cutoutAnimator.Get()) animator->Play();
    PlayEndAnimations(s);
  }
  auto ending = std::make_shared<kit::InputLock>(kit::InputLock::Take());
  const float releaseAfter = s.skip ? 0.0f : s.levelOverTime + 1.0f;
  engine::Behaviour* host = GameClock::Current().host();
  SimpleCoroutine::SimpleDelay(host ? *host : static_cast<engine::Behaviour&>(*this), releaseAfter,
                               [ending] { ending->Release(); });
  SimpleCoroutine::SimpleDelay(*this, s.levelOverTime, [this] { LeaveLevel(); });
}

void ModeControllerShell::LeaveLevel() {
  // The mask takes the cut-out's place and covers the switch; the cut-out waits at its start.
  SetActive(cutout, false);
  if (engine::RectTransform* placement = cutoutTransform.Get()) placement->SetAnchoredPosition({0.0f, 0.0f});
  SetActive(cutoutMask, true);
  SetActive(safeAreaPanel, false);
  // The pause screen goes with the panel: it would stay drawn over the scene entered.
  if (PauseScreenControl* pause = PauseScreen()) pause->gameObject().SetActive(false);
  OnLeave();
  // The menu's camera and background particles, which the selection switched off for the level.
  if (GameManager* appRoot = GameManager::Instance()) {
    if (engine::Camera* camera = appRoot->mainCamera.Get()) camera->gameObject().SetActive(true);
    if (engine::GameObject* particles = appRoot->mainParticle.Get()) particles->SetActive(true);
  }
  const char* returnScene = ReturnScene();
  if (SceneManager* scenes = GameManager::CurrentSceneManager()) {
    if (scenes->StartNextScene(returnScene, 0.0)) return;
  }
  if (!engine::SceneLoader::Current().LoadScene(returnScene)) {
    engine::Log::Error(std::string("Cannot return to \"") + returnScene + "\": the scene is not known");
  }
}

void ModeControllerShell::FinishCutout() {
  ShellState& s = RunState();
  if (s.controllerOverDone) return;
  s.controllerOverDone = true;
  if (EventTrigger* trigger = cutoutMaskEventTrigger.Get()) trigger->StartEvents();
  SimpleCoroutine::SimpleDelay(*this, kCutoutTime,
                               [this] { engine::Runtime::Current().Get<engine::World>().Destroy(gameObject()); });
}

ProgressControl* ModeControllerShell::Clock() const {
  LevelInformation* info = Info();
  return info ? info->progressControl.Get() : nullptr;
}

bool ModeControllerShell::ClockPlaying() const {
  ProgressControl* clock = Clock();
  return clock != nullptr && clock->isPlaying;
}

bool ModeControllerShell::ClockStartPending() const {
  ProgressControl* clock = Clock();
  return clock != nullptr && clock->prepareToPlay;
}

void ModeControllerShell::SetClockPlaying(bool play) {
  if (ProgressControl* clock = Clock()) clock->Play(play);
}

void ModeControllerShell::AddClockPlayOffset(float seconds) {
  if (ProgressControl* clock = Clock()) clock->playOffset += seconds;
}

void ModeControllerShell::SetJudgeAutoPlay(bool autoPlay) {
  LevelInformation* info = Info();
  if (NoteJudgeControl* judge = info ? info->noteJudgeControl.Get() : nullptr) judge->SetAutoPlay(autoPlay);
}

}  // namespace qylvane
