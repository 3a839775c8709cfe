/*
 * Drives the pause screen in three stages: Update gathers input, clock state and mark heights into
 * a frame, PauseGesture::Step decides, and Apply carries the answer out on the run, sounds,
 * animations and card. PauseOutside joins at the last stage with actions of its own. The gesture
 * keeps its progress between frames, so Step runs once per Update.
 */
#include "gameplay/pause/pause_screen_control.h"

#include "core/app/game_clock.h"
#include "core/audio/addressable_audio_source.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/level/level_clock_state.h"
#include "gameplay/level/level_information.h"
#include "gameplay/pause/pausable_run.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/popups/window_stack.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

namespace {

float WorldHeight(const engine::Ref<engine::RectTransform>& mark) {
  const engine::RectTransform* rect = mark.Get();
  if (!rect) return 0.0f;
  // The layout is updated before the read, so the height reflects the current anchors and canvas
  // size.
  rect->UpdateLayout();
  return rect->position().y;
}

void PlaceAt(const engine::Ref<engine::RectTransform>& target, float x, float y) {
  engine::RectTransform* rect = target.Get();
  if (!rect) return;
  rect->UpdateLayout();
  rect->SetPosition({x, y, rect->position().z});
}

void SetState(const engine::Ref<TweenStateControl>& states, int32_t state) {
  if (TweenStateControl* control = states.Get(); control && state >= 0) control->SetState(state);
}

void PlaySound(const engine::Ref<AddressableAudioSource>& sound) {
  if (AddressableAudioSource* player = sound.Get()) player->Play();
}

}  // namespace

void PauseScreenControl::Start() {
  // The gesture evaluates its own copies, so changing the screen's curves after Start has no
  // effect.
  gesture_.centerCurve = centerCurve;
  gesture_.whiteBackgroundCurve = whiteBackgroundCurve;
}

// These actions leave `pause` false, as the clock has already stopped. The card is not placed here
// either: later frames ease it down, at 60 frames a second by 0.2 of the remaining way each, so
// from 0 the progress goes 0.2, 0.36, 0.488.
void PauseScreenControl::PauseOutside() { Apply(gesture_.PauseOutside()); }

void PauseScreenControl::Update() {
  const engine::Input& input = engine::Runtime::Current().Get<engine::Input>();
  const engine::ScreenSize size = input.Size();
  PauseGesture::Frame frame;
  frame.timeSinceLevelLoad = engine::Time::Current().timeSinceLevelLoad();
  frame.deltaTime = GameClock::Current().DeltaTime();
  frame.screenWidth = static_cast<float>(size.width);
  frame.screenHeight = static_cast<float>(size.height);
  frame.touches = &input.Touches();
  frame.escapeReleased = input.EscapeReleased();
  frame.touchBlocked = TouchBlocker::Blocked();
  frame.popupOpen = WindowStack::Current().HasActiveWindow();
  const PausableRun* run = Run();
  // Without a run or a level both flags stay false, and the gesture then takes no new finger and
  // no pause or resume by key.
  if (const LevelInformation* level = run ? run->PausedLevel() : nullptr) {
    frame.canPause = LevelClockState::CanPause(*level);
    frame.canResume = LevelClockState::CanResume(*level);
  }
  frame.topY = WorldHeight(topPos);
  frame.pauseY = WorldHeight(pausePos);
  frame.centerY = WorldHeight(centerPos);
  frame.bottomY = WorldHeight(bottomPos);
  Apply(gesture_.Step(frame));
}

void PauseScreenControl::Apply(const PauseGesture::Actions& actions) {
  if (actions.cancelPopup) WindowStack::Current().CancelCurrentWindow();
  PausableRun* run = Run();
  // The leave sound comes with the skip, which hides this screen and its sounds with the level: it
  // starts while they are still there.
  if (actions.playTerminateSound) PlaySound(terminateSE);
  if (run && actions.pause) run->Pause();
  if (run && actions.resume) run->Resume();
  if (run && actions.skip) {
    run->SetLevelOverTime(0.0f);
    run->Skip();
  }
  if (run && actions.restartPauseHint) run->RestartPauseHint();
  if (actions.playPauseSound) PlaySound(pauseSE);
  SetState(pauseAnimation, actions.pauseAnimationState);
  SetState(pauseTipTextAnimation, actions.tipTextState);
  // Frames that Step ends early carry no position; placing the card anyway would send it to the
  // default 0, 0.
  if (actions.placeCard) PlaceAt(illustration, actions.cardX, actions.cardY);
  if (actions.placeBackground) PlaceAt(whiteBackground, actions.backgroundX, actions.backgroundY);
}

}  // namespace qylvane
