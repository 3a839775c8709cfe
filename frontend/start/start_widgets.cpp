/*
 * Drives the start screen's bar, particles and back key. The bar passes each requested state
 * through NowBarRules and touches its widgets only when the change is accepted; its confirmation
 * routine waits on a one-shot awaiter that the prompt's button completes. The particle control
 * runs its download animation as a routine that loops until DownloadOver sets a shared flag, then
 * slows down while a second routine finishes the size growth. Most scene references are checked
 * before use, so a widget that is not set is skipped.
 */
#include "frontend/start/start_widgets.h"

#include <algorithm>
#include <utility>

#include "core/app/app_hooks.h"
#include "core/app/game_manager.h"
#include "core/text/multi_language_service.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "frontend/start/start_rules.h"
#include "online/sdk/sdk_helper.h"
#include "ui/blocking/block_touch_service.h"
#include "ui/kit/bound.h"
#include "ui/popups/window_canvas_control.h"
#include "ui/popups/window_control.h"

namespace qylvane {

namespace {

constexpr double kConfirmToDownloadSeconds = 0.367;
constexpr double kMoveForwardBlockSeconds = 0.8;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void GameStartNowBarControl::GeneralAwaiter::Complete() {
  if (completed_) return;
  completed_ = true;
  // The list is moved out before it runs, so a continuation may call back into the awaiter without
  // disturbing the loop. As completed_ is already set, a continuation registered meanwhile runs at
  // once.
  std::vector<std::function<void()>> waiting = std::move(onCompleted_);
  onCompleted_.clear();
  for (auto& continuation : waiting)
    if (continuation) continuation();
}

void GameStartNowBarControl::GeneralAwaiter::OnCompleted(std::function<void()> continuation) {
  if (!continuation) return;
  if (completed_) {
    continuation();
    return;
  }
  onCompleted_.push_back(std::move(continuation));
}

void GameStartNowBarControl::SetState(int s) {
  const NowBarRules::Change change = NowBarRules::SetState(state_, s);
  if (!change.accepted) return;
  state_ = change.state;
  // Runs on every accepted change, so leaving kConfirm for any later state also hides the prompt's
  // buttons.
  if (confirmControls) confirmControls->SetActive(state_ == NowBarRules::kConfirm);
  if (change.playTween && tweenStateControl) tweenStateControl->SetState(state_);
  if (state_ == NowBarRules::kFinal && gameStartButton) gameStartButton->SetActive(true);
}

void GameStartNowBarControl::SetStatus(const std::string& text) {
  if (statusText) statusText->SetText(text);
}

void GameStartNowBarControl::SetProgress(float p) {
  // The percent text jumps to the new value at once; the fill bar only gets a new target, which
  // Update approaches frame by frame.
  targetProgress_ = NowBarRules::ClampProgress(p);
  if (progressText) progressText->SetText(NowBarRules::PercentText(targetProgress_));
}

void GameStartNowBarControl::ToFinalState() {
  SetStatus(MultiLanguageService::GetLocaleText("gameStart.title"));
  SetState(NowBarRules::kFinal);
}

void GameStartNowBarControl::WaitForConfirmDownload(std::function<void()> done) {
  // The hint borrows the progress text; SetProgress(0) in ConfirmThenStart replaces it with
  // "0.00%" after the confirmation.
  if (progressText) progressText->SetText(MultiLanguageService::GetLocaleText("gameStart.downloadResourceHint"));
  SetState(NowBarRules::kConfirm);
  StartRoutine(ConfirmThenStart(std::move(done)), "WaitForConfirmDownload");
}

engine::Routine GameStartNowBarControl::ConfirmThenStart(std::function<void()> done) {
  // The awaiter stays completed, so a Confirm(true) that came before this wait still lets the
  // routine pass. Confirm(false) never completes it, so `done` does not run on that path.
  engine::WaitUntil confirmed([this] { return awaiter_.completed(); });
  co_await confirmed;
  SetProgress(0);
  SetState(NowBarRules::kDownloading);
  co_await engine::WaitSeconds(kConfirmToDownloadSeconds);
  if (done) done();
}

void GameStartNowBarControl::Confirm(bool isConfirm) {
  if (!isConfirm) {
    AppHooks::Current().Quit();
    return;
  }
  awaiter_.Complete();
}

void GameStartNowBarControl::SetStatusTextPosition(float p) {
  if (!statusText) return;
  // p = 0 centres the text at scale 2 with no offset; p = 1 gives q = 1, anchors (1, 0), scale 1
  // and offset (-51, 40). p must stay above -1, where q would reach 0 and the scale would divide
  // by it.
  const float q = 0.5f + 0.5f * p;
  auto& rect = engine::RectTransform::Of(statusText->gameObject());
  rect.SetAnchors({q, 1 - q}, {q, 1 - q});
  rect.SetPivot({q, 0.5f});
  rect.SetAnchoredPosition({-51 * p, 40 * p});
  rect.SetLocalScale({1 / q, 1 / q, 1});
}

void GameStartNowBarControl::Update() {
  // Exact comparison is enough to stop the work, because FillStep returns the target itself once
  // the gap is below 0.0001.
  if (nowProgress_ == targetProgress_) return;
  nowProgress_ = NowBarRules::FillStep(nowProgress_, targetProgress_, GameManager::DeltaTime());
  if (fillBar) fillBar->SetFillAmount(nowProgress_);
}

void GameStartParticleControl::PlayMoveForwardAnim() {
  if (moveForwardAnim) moveForwardAnim->Play();
  BlockTouchService::Block(kMoveForwardBlockSeconds);
}

void GameStartParticleControl::PlayDownloadAnim() {
  // Must be cleared before the routine starts, or its middle loop would be skipped and the
  // animation would slow down right after the ramp.
  downloadOver_ = false;
  StartRoutine(DownloadAnim(), "DownloadAnim");
}

void GameStartParticleControl::DownloadOver() {
  // The flag starts as true, so without a running download animation this goes straight to the
  // full size. During one, the first call only releases the waiting loop, and DownloadAnim starts
  // the growth itself.
  if (downloadOver_) {
    ToOverSize();
    return;
  }
  downloadOver_ = true;
}

engine::Routine GameStartParticleControl::DownloadAnim() {
  // The lock is a local of the routine, so it is held across every wait until the routine ends.
  kit::InputLock lock = kit::InputLock::Take();
  animating_ = true;
  if (particles) particles->main.startLifetime = 1.0f;
  float t = 0;
  while (t < 0.5f) {
    co_await engine::NextFrame{};
    t += GameManager::DeltaTime();
    // Doubling t plays the whole curve in half a second. A curve value of 0.5 gives a rate of 37.5
    // and a speed of 150; only the rate is clamped, so a curve that overshoots 1 still shows in
    // the speed.
    const float a = animCurve.Evaluate(2 * t);
    SetPPS(25 + 25 * Clamp01(a));
    MoveParticles(300 * a);
    Grow(0.75f);
  }
  while (!downloadOver_) {
    co_await engine::NextFrame{};
    MoveParticles(300);
    Grow(0.75f);
  }
  t = 0;
  while (t < 1.0f) {
    co_await engine::NextFrame{};
    t += GameManager::DeltaTime();
    const float a = animCurve.Evaluate(t);
    SetPPS(50 - 25 * Clamp01(a));
    MoveParticles(300 * (1 - a));
    // Called on each frame of the slowdown, but the guard in ToOverSize lets only the first call
    // start the growth.
    ToOverSize();
  }
  animating_ = false;
}

void GameStartParticleControl::Grow(float rate) {
  if (particleSize_ >= kMaxSize) return;
  // The cap makes the size land exactly on kMaxSize, which ends the loop in OverSizeGrowth. From
  // 1.5 to 4.5 takes 4 seconds at rate 0.75 and half a second at rate 6.
  particleSize_ = std::min(particleSize_ + rate * static_cast<float>(engine::Time::Current().deltaTime()), kMaxSize);
  if (particles) particles->main.startSize = particleSize_;
}

void GameStartParticleControl::ToOverSize() {
  if (toOverSize_) return;
  toOverSize_ = true;
  if (particles) particles->main.startLifetime = 1.0f;
  StartRoutine(OverSizeGrowth(), "OverSize");
}

engine::Routine GameStartParticleControl::OverSizeGrowth() {
  while (particleSize_ < kMaxSize) {
    co_await engine::NextFrame{};
    Grow(6.0f);
  }
}

void GameStartParticleControl::MoveParticles(float speed) {
  const float step = GameManager::DeltaTime() * speed;
  engine::Transform& own = transform();
  engine::Vector3 at = own.localPosition();
  at.z += step;
  own.SetLocalPosition(at);
  // The emission shape moves back by the step the object moves forward, so the sum of the two z
  // values stays constant while the object travels.
  if (particles) particles->shape.position.z -= step;
}

void GameStartParticleControl::PlayExitAnim() {
  if (exitAnim) exitAnim->Play();
  // The object is destroyed after one second whether or not an exit animation is set, so it must
  // not be used after that.
  StartRoutine(DestroyLater(), "Exit");
}

engine::Routine GameStartParticleControl::DestroyLater() {
  co_await engine::WaitSeconds(1.0);
  engine::World::Current().Destroy(gameObject());
}

void GameStartParticleControl::SetParticleAlpha(float a) {
  if (!particles) return;
  // Both ends get the same colour, so the alpha does not vary with particle speed.
  particles->colorBySpeed.slow = {1, 1, 1, a};
  particles->colorBySpeed.fast = {1, 1, 1, a};
}

void GameStartParticleControl::SetPPS(float r) {
  if (particles) particles->emission.rateOverTime = r;
}

void GameStartParticleControl::SetNoise(float s) {
  if (particles) particles->noise.strength = s;
}

void GameStartBackControl::Update() {
  if (!engine::Runtime::Current().Get<engine::Input>().EscapeReleased()) return;
  // One release of the key does one thing, in this order: cancel the open window, close the
  // account settings, or ask to quit. The quit request is made only when logged in.
  if (WindowControl::HasActiveWindow()) {
    WindowControl::CancelCurrentWindow();
    return;
  }
  if (closeAccountSettings && closeAccountSettings->gameObject().activeInHierarchy()) {
    closeAccountSettings->StartEvents();
    return;
  }
  if (!SDKHelper::LoggedIn()) return;
  SDKHelper::QuitGame([] {
    WindowCanvasControl* windows = WindowCanvasControl::Instance();
    if (!windows) return;
    windows->LocalizedPopupWindow(
        "system.quitGameTitle", "system.quitGameText",
        [](int32_t choice) {
          // Only choice 1 quits; any other choice leaves the game running.
          if (choice == 1) AppHooks::Current().Quit();
        },
        1);
  });
}

}  // namespace qylvane
