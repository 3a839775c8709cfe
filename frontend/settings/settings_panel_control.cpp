/*
 * Runs the settings screen from entrance to exit. OnEntering loads the saved values into three
 * sliders, whose handlers write each change back to SettingsControl and redraw the fills and
 * texts. Update turns one finger's drag into an expand or exit movement, eases the panel and its
 * two offset sections, and judges taps against a cycling preview note. Longer sequences (entrance,
 * calibration, exit) run as routines beside it, and the shared panelDragTouchBlock flag holds off
 * drags and the back button during the entrance and the exit animation. Drags, flicks and OnBack
 * all leave through ExitSettings.
 */
#include "frontend/settings/settings_panel_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/app/game_manager.h"
#include "core/save/save_management.h"
#include "core/save/settings_control.h"
#include "core/text/multi_language_service.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/text/rounding.h"
#include "frontend/settings/settings_exit_rules.h"
#include "frontend/settings/settings_mapping.h"
#include "frontend/settings/tap_preview_rules.h"
#include "online/session/session_hooks.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/kit/bound.h"
#include "ui/kit/input_lock.h"

namespace qylvane {

namespace {

// Kept in the runtime rather than in the panel, so the static accessors work without a panel, and
// playSettingsOutro can be read after this screen has gone.
struct SettingsState {
  bool playSettingsOutro = false;
  bool panelDragTouchBlock = false;
  engine::Ref<SettingsPanelControl> instance;
};

SettingsState& State() { return engine::Runtime::Current().Get<SettingsState>(); }
engine::Input& Input() { return engine::Runtime::Current().Get<engine::Input>(); }
std::string Text(const char* key) { return MultiLanguageService::GetLocaleText(key); }
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
  if (text) text->SetText(value);
}
void PlayTween(const engine::Ref<TweenOneShootControl>& tween) {
  if (tween) tween->Play();
}
// Without `input` only the alpha changes and the group's interaction flags stay as they were.
void SetGroup(const engine::Ref<engine::CanvasGroup>& group, float alpha, std::optional<bool> input = std::nullopt) {
  if (!group) return;
  group->SetAlpha(alpha);
  if (input) {
    group->SetInteractable(*input);
    group->SetBlocksRaycasts(*input);
  }
}
constexpr const char* kBadHitKey = "Settings.BadHit";
// A calibration whose clip never reaches its end (it failed, or it is shorter) gives up this long after
// its scheduled start, so that the touch block it holds is given back.
constexpr double kCalibrationTimeout = OffsetCalibration::kEnd + 2.0;

}  // namespace

bool SettingsPanelControl::PlaySettingsOutro() { return State().playSettingsOutro; }
void SettingsPanelControl::SetPlaySettingsOutro(bool value) { State().playSettingsOutro = value; }
bool SettingsPanelControl::PanelDragTouchBlock() { return State().panelDragTouchBlock; }
SettingsPanelControl* SettingsPanelControl::Instance() { return State().instance.Get(); }

void SettingsPanelControl::OnEntering() {
  State().instance = this;
  // Stays set until EnterRelease clears it, so the panel cannot be dragged or left during its
  // entrance.
  State().panelDragTouchBlock = true;
  const User* user = SessionHooks::Current().User();
  userId_ = user ? user->_id : std::string();
  SettingsControl& settings = SettingsControl::Current();
  // Must be read before WireSliders, whose handlers write to the settings; ExitSettings compares
  // against it.
  offsetBeforeEnter = engine::RoundHalfToEvenToInt(settings.OffsetInMillisecond());
  SaveManagement& save = SaveManagement::Current();
  const std::string resultKey = SaveManagement::AutoOffsetAdjustResultKey(userId_);
  // A stored result makes the button apply it; otherwise the texts offer the way to the manual
  // section, matching the two branches of ClickAutoOffsetButton.
  if (save.HasKey(resultKey)) {
    autoOffset = save.LoadInt(resultKey, 0);
    SetText(autoOffsetTitleText, Text("settings.judgeCalculatorDesc"));
    SetText(autoOffsetButtonText, Text("settings.judgeOffset.apply"));
    SetText(autoOffsetValueText, SettingsMapping::SignedText(*autoOffset));
  } else {
    SetText(autoOffsetTitleText, Text("settings.moreToAuto"));
    SetText(autoOffsetButtonText, Text("settings.ok"));
  }
  SetText(calibrateButtonText, Text("settings.start"));
  WireSliders();
}

void SettingsPanelControl::OnEntered() {
  // The song selection below cannot reach this library's screen, so the screen plays its own entrance,
  // in its first update: by then its sounds have started and hold their clips.
  enterPending_ = true;
}

void SettingsPanelControl::OnDestroy() {
  // Only the registered panel clears the flag, so an old panel destroyed late cannot lift the
  // block of a newer one. This also ends the block that a completed exit leaves set.
  if (State().instance.Get() == this) State().panelDragTouchBlock = false;
}

// Each listener is attached before its slider gets a value, so that a change raised by SetValue
// already reaches the handler that fills in the texts.
void SettingsPanelControl::WireSliders() {
  SettingsControl& settings = SettingsControl::Current();
  if (speedSlider) {
    kit::Listen(speedSlider->OnValueChanged, *this, &SettingsPanelControl::OnSpeed);
    speedSlider->SetValue(SettingsMapping::SpeedValue(settings.Speed()));
  }
  if (hitFXVolumeSlider) {
    kit::Listen(hitFXVolumeSlider->OnValueChanged, *this, &SettingsPanelControl::OnVolume);
    hitFXVolumeSlider->SetValue(SettingsMapping::VolumeValue(settings.HitFXVolume()));
  }
  if (judgeOffsetSlider) {
    kit::Listen(judgeOffsetSlider->OnValueChanged, *this, &SettingsPanelControl::OnOffset);
    judgeOffsetSlider->SetValue(SettingsMapping::OffsetValue(settings.OffsetInMillisecond()));
  }
}

// Slider value 45 stores speed 5.5, half fills the bar and shows "5.5".
void SettingsPanelControl::OnSpeed(int32_t v) {
  const float speed = SettingsMapping::SpeedOf(v);
  SettingsControl::Current().SetSpeed(speed);
  if (speedFill) speedFill->SetFillAmount(SettingsMapping::SpeedFill(v));
  SetText(speedText, SettingsMapping::SpeedText(speed));
  SetText(speedTextCollapsed, SettingsMapping::SpeedText(speed));
}

// The two fills split the range at 100: value 150 passes 1.5 to the first and 0.5 to the second.
// Neither is clamped here, so 40 passes -0.6 to the second.
void SettingsPanelControl::OnVolume(int32_t v) {
  SettingsControl::Current().SetHitFXVolume(SettingsMapping::VolumeOf(v));
  if (hitFXVolumeFill) hitFXVolumeFill->SetFillAmount(SettingsMapping::VolumeFill(v));
  if (hitFXVolumeFill2) hitFXVolumeFill2->SetFillAmount(SettingsMapping::VolumeFill2(v));
  SetText(hitFXVolumeTextCollapsed, SettingsMapping::VolumeTextCollapsed(v));
  SetText(hitFXVolumeText, SettingsMapping::VolumeText(v));
}

// Slider value 512 stores +12 ms and sends the dots toward 2.4, a fifth of the offset.
void SettingsPanelControl::OnOffset(int32_t v) {
  const float offset = SettingsMapping::OffsetOf(v);
  SettingsControl::Current().SetOffsetInMillisecond(offset);
  if (offsetDotMoveControl) offsetDotMoveControl->SetMove(offset / 5);
  const int32_t ms = v - SettingsMapping::kOffsetZero;
  SetText(judgeOffsetTextCollapsed, SettingsMapping::OffsetTextCollapsed(ms));
  SetText(judgeOffsetText, SettingsMapping::SignedText(ms));
}

void SettingsPanelControl::PlayEnterAnim() {
  // The canvas covers the screen; before its first layout pass its rectangle is not yet the screen's.
  float w = static_cast<float>(Input().Size().width);
  float h = ScreenHeight();
  if (canvasRect) {
    const auto corners = canvasRect->WorldCorners();
    w = std::max(w, corners[2].x - corners[0].x);
    h = std::max(h, corners[2].y - corners[0].y);
  }
  // Based on the diagonal, so that the backdrop reaches the corners: 1080 x 1920 gives about 34.
  // DrawExit reads it, so it has to be set before the call below.
  exitMaxScale = (std::sqrt(w * w + h * h) + 10) / 65;
  PlayTween(intro);
  // The backdrop grows over the whole screen; leaving shrinks it back.
  DrawExit(exitProgress);
  StartRoutine(EnterRelease(), "SettingsEnter");
  StartRoutine(StartBeat(), "SettingsBeat");
}

engine::Routine SettingsPanelControl::EnterRelease() {
  co_await engine::WaitSeconds(1);
  State().panelDragTouchBlock = false;
}

engine::Routine SettingsPanelControl::StartBeat() {
  // The beat starts a second after the entrance. Its play is scheduled once the clip is there: a
  // scheduled play still waiting for its clip would find its clock stopped.
  AddressableAudioSource* beat = calibrateAudioSource.Get();
  if (!beat) co_return;
  double waited = 0;
  // CannotPlay ends the wait for a clip that will never load.
  while (!beat->loadOver() && !beat->CannotPlay()) {
    co_await engine::NextFrame();
    waited += GameManager::DeltaTime();
  }
  // Loading time comes off the one-second delay: after 0.4 s of waiting 0.6 s remain, and after
  // more than a second the beat is scheduled with no delay.
  beat->PlayScheduled(static_cast<float>(std::max(1.0 - waited, 0.0)), false);
}

// The result is used as a divisor, so an unknown height falls back to 1920 instead of 0.
float SettingsPanelControl::ScreenHeight() const {
  const float h = static_cast<float>(Input().Size().height);
  return h > 0 ? h : 1920.0f;
}

// The toggle's top edge as a fraction of the screen height. Without a toggle it is 1, which opens
// the whole upper half to drags.
float SettingsPanelControl::HandleHeight() const {
  if (!toggleRect) return 1;
  return toggleRect->WorldCorners()[2].y / ScreenHeight();
}

// Edges count as inside. A missing area contains nothing: without a dead zone no drag is ignored,
// and without a click area no calibration tap is taken.
bool SettingsPanelControl::Inside(const engine::RectTransform* area, float x, float y) {
  if (!area) return false;
  const auto corners = area->WorldCorners();
  return x >= corners[0].x && x <= corners[2].x && y >= corners[0].y && y <= corners[2].y;
}

void SettingsPanelControl::Update() {
  if (enterPending_) {
    enterPending_ = false;
    PlayEnterAnim();
  }
  // Goes first because the steps below use this frame's expand, exitMove_ and speed readings.
  DragInput();
  Expansion();
  SectionSwitch();
  // ExitAnimation sets the block while it owns exitProgress, so this step cannot compete with it.
  if (isInExit && !PanelDragTouchBlock()) ExitWhileDragging();
  Preview();
}

// Follows one finger from touch-down to release. Positions are fractions of the screen height
// measured upward from the bottom.
void SettingsPanelControl::DragInput() {
  const float dt = GameManager::DeltaTime();
  const bool blocked = TouchBlocker::Blocked();
  if (fingerId_ < 0) {
    ignoreDrag_ = false;
    const auto& touches = Input().Touches();
    const auto first =
        std::find_if(touches.begin(), touches.end(), [](const engine::Touch& t) { return t.InProgress(); });
    // Only a touch that begins in this frame is taken up, so a finger already down when a block
    // ends does not start a drag.
    if (blocked || first == touches.end() || first->phase != engine::TouchPhase::Began) return;
    fingerId_ = first->fingerId;
    startPos_ = first->y / ScreenHeight();
    // A drag has to start in the upper half of the screen and below the toggle's top edge.
    startOnDragArea_ = startPos_ > 0.5f && startPos_ < HandleHeight();
    // The first speed is measured from where the finger came down, not from the screen's bottom.
    lastPos_ = startPos_;
    speedRecord_.fill(0);
    ignoreDrag_ = Inside(dragDeadzone.Get(), first->x, first->y);
  }
  const std::optional<engine::Touch> touch = Input().FindTouch(fingerId_);
  if (blocked || !touch || !touch->InProgress()) {
    // isInExit is left as it is: with no finger held, ExitWhileDragging treats the drag as
    // released and picks where it goes.
    fingerId_ = -1;
    return;
  }
  nowPos_ = touch->y / ScreenHeight();
  // Downward movement is positive: from 0.60 to 0.55 in 0.02 s is 2.5 heights a second. A zero dt
  // is skipped to avoid dividing by it.
  if (dt > 0) speedRecord_[static_cast<size_t>(speedRecordIndex_ % 5)] = (lastPos_ - nowPos_) / dt;
  speedRecordIndex_ = (speedRecordIndex_ + 1) % 5;
  lastPos_ = nowPos_;
  if (ignoreDrag_ || !startOnDragArea_ || PanelDragTouchBlock()) return;
  const float scale = std::max({1.0f, std::fabs(nowPos_), std::fabs(startPos_)});
  // A finger within about a millionth of its starting height counts as not moved, so a plain touch
  // neither expands nor folds the panel.
  if (std::fabs(nowPos_ - startPos_) <= std::max(0.000001f * scale, 8 * std::numeric_limits<float>::epsilon())) return;
  const bool below = nowPos_ < startPos_;
  if (expand && below) {
    if (!isInExit) {
      isInExit = true;
      // The backdrop must be active before DrawExit's scaling of it can be seen.
      if (exitBackgroundTransform) exitBackgroundTransform->gameObject().SetActive(true);
    }
    exitMove_ = nowPos_ - startPos_;
  }
  expand = below;
}

void SettingsPanelControl::Expansion() {
  currentExpandProgress =
      SettingsExitRules::Approach(currentExpandProgress, expand ? 1.0f : 0.0f, GameManager::DeltaTime());
  const float p = std::clamp(currentExpandProgress, 0.0f, 1.0f);
  // The panel's y runs from -169 folded to -508 expanded.
  if (panelRect) panelRect->SetAnchoredPosition({panelRect->anchoredPosition().x, p * -339 - 169});
  if (panelBG) {
    const engine::Color c = collapsedColor;
    // Blends each channel from the collapsed colour toward opaque white.
    panelBG->SetColor({c.r + (1 - c.r) * p, c.g + (1 - c.g) * p, c.b + (1 - c.b) * p, c.a + (1 - c.a) * p});
  }
  // The expanded controls take input only at exactly 1, a value Approach reaches by snapping. The
  // collapsed group only fades; its input flags are not touched.
  SetGroup(expandedCanvasGroup, p, p == 1);
  SetGroup(collapsedCanvasGroup, 1 - p);
  if (visionRect) visionRect->SetAnchoredPosition({visionRect->anchoredPosition().x, p * -270});
}

// Exact comparison works because Approach ends on the target itself. The click handlers ignore
// presses while this is true.
bool SettingsPanelControl::SwitchMoving() const { return currentManualJudge != (onManualJudge ? 1.0f : 0.0f); }

void SettingsPanelControl::SectionSwitch() {
  currentManualJudge =
      SettingsExitRules::Approach(currentManualJudge, onManualJudge ? 1.0f : 0.0f, GameManager::DeltaTime());
  const float j = std::clamp(currentManualJudge, 0.0f, 1.0f);
  // The two sections trade height, always 382 together: 90 and 292 at one end, 191 each halfway,
  // 292 and 90 at the other.
  if (calibrateRect) calibrateRect->SetSizeDelta({383, 90 + 202 * j});
  if (autoOffsetRect) autoOffsetRect->SetSizeDelta({383, 292 - 202 * j});
  const bool settled = !SwitchMoving();
  SetGroup(calibrateCanvasGroup, 1, settled);
  SetGroup(autoOffsetCanvasGroup, 1, settled);
  // The apply and retry pair replaces the single button only when there is a result and the manual
  // section is at least partly open.
  const bool twoButtons = calibrateResult.has_value() && currentManualJudge != 0;
  if (calibrateTwoButtonGroup) calibrateTwoButtonGroup->SetActive(twoButtons);
  if (calibrateButton) calibrateButton->SetInteractable(!twoButtons);
  // Input changes sides at the midpoint, so the two contents never both accept touches; at exactly
  // 0.5 neither does.
  SetGroup(calibrateContentsCanvasGroup, j, j > 0.5f);
  SetGroup(autoOffsetContentsCanvasGroup, 1 - j, j < 0.5f);
}

void SettingsPanelControl::ExitWhileDragging() {
  // Tested before the finger check, so a flick leaves even while the finger is still down. The
  // readings survive the release, so a flick that ends in this frame counts too.
  if (SettingsExitRules::Flicked(speedRecord_)) {
    StartRoutine(ExitAnimation(0), "SettingsExit");
    return;
  }
  if (fingerId_ >= 0) {
    exitProgress = SettingsExitRules::ProgressWhileDragging(exitMove_);
    DrawExit(exitProgress);
    // Dragging the full 0.4 heights leaves at once, with no animation left to play.
    if (exitProgress < 0.0001f) {
      exitProgress = 0;
      isInExit = false;
      ExitSettings();
    }
    return;
  }
  // A release at 0.2 heights goes on to 0 and leaves; one at 0.05 springs back to 1.
  StartRoutine(ExitAnimation(SettingsExitRules::ReleaseTarget(exitMove_)), "SettingsExit");
}

// Draws one of two stages: the panel sliding over a scaled backdrop while the curve is above 0.1,
// then the icon under a shrinking mask.
void SettingsPanelControl::DrawExit(float progress) {
  const float c = exitCurve.Evaluate(progress);
  const SettingsExitRules::Look look = SettingsExitRules::Draw(c, exitMaxScale);
  engine::GameObject* icon = exitIcon.Get();
  if (!look.iconShown) {
    if (settingsPanel) settingsPanel->SetAnchoredPosition({settingsPanel->anchoredPosition().x, look.panelY});
    if (exitBackgroundTransform)
      exitBackgroundTransform->SetLocalScale({look.backgroundScale, look.backgroundScale, 1});
    if (icon) icon->SetActive(false);
    if (exitIconMask) exitIconMask->gameObject().SetActive(false);
    return;
  }
  // The icon's own active state marks the crossing between stages, so the swap and the backdrop's
  // reset to scale 1 happen once, not in every frame.
  if (icon && !icon->activeSelf()) {
    icon->SetActive(true);
    if (exitIconMask) exitIconMask->gameObject().SetActive(true);
    if (exitBackgroundTransform) exitBackgroundTransform->SetLocalScale({1, 1, 1});
  }
  if (exitIconMask) exitIconMask->SetLocalScale({look.maskScale, look.maskScale, 1});
}

engine::Routine SettingsPanelControl::ExitAnimation(float target) {
  // Keeps drags, OnBack and ExitWhileDragging from starting a second exit while this one runs.
  State().panelDragTouchBlock = true;
  // Each step covers only a fraction of what is left, so the loop stops within 0.01 and the exact
  // target is set afterwards.
  while (std::fabs(exitProgress - target) > 0.01f) {
    exitProgress = SettingsExitRules::StepToward(exitProgress, target, GameManager::DeltaTime());
    DrawExit(exitProgress);
    co_await engine::NextFrame();
  }
  exitProgress = target;
  DrawExit(exitProgress);
  isInExit = false;
  // On leaving, the block stays set until OnDestroy; only a spring-back makes the panel draggable
  // again.
  if (target == 0) {
    ExitSettings();
  } else {
    State().panelDragTouchBlock = false;
  }
}

void SettingsPanelControl::OnBack() {
  // The flag is not reset here, so a second press does nothing.
  if (backButtonClicked_ || PanelDragTouchBlock()) return;
  backButtonClicked_ = true;
  if (exitBackgroundTransform) exitBackgroundTransform->gameObject().SetActive(true);
  StartRoutine(ExitAnimation(0), "SettingsExit");
}

void SettingsPanelControl::ExitSettings() {
  // Ends any call made once the screen is no longer in its shown phase, so the work below is not
  // repeated.
  if (phase() != Phase::Shown) return;
  SetPlaySettingsOutro(true);
  // Whole milliseconds are compared: entering at 10 and leaving at 10.4 keeps the learned data,
  // leaving at 12 deletes it.
  if (SettingsExitRules::ForgetsLearnedOffset(offsetBeforeEnter, SettingsControl::Current().OffsetInMillisecond())) {
    // Any change of the offset restarts what the plays have learned.
    SaveManagement& save = SaveManagement::Current();
    save.DeleteKey(SaveManagement::AutoOffsetAdjustRecordsKey(userId_));
    save.DeleteKey(SaveManagement::AutoOffsetAdjustResultKey(userId_));
  }
  ExitTo(kLevelSelectScene, 0, 0);
}

// Index 0 opens the manual section first and calibrates on the next press, 1 applies the result,
// and 2 calibrates again.
void SettingsPanelControl::ClickCalibrateButton(int32_t index) {
  if (SwitchMoving() || calibrating_) return;
  switch (index) {
    case 0:
      if (!onManualJudge) {
        onManualJudge = true;
      } else {
        StartRoutine(Calibrate(), kCalibrationRoutine);
      }
      break;
    case 1:
      if (calibrateResult && judgeOffsetSlider)
        judgeOffsetSlider->SetValue(*calibrateResult + SettingsMapping::kOffsetZero);
      break;
    case 2:
      if (onManualJudge) StartRoutine(Calibrate(), kCalibrationRoutine);
      break;
    default: break;
  }
}

void SettingsPanelControl::ClickAutoOffsetButton() {
  if (SwitchMoving()) return;
  // From the manual section, or with no learned offset to apply, the button switches sections
  // instead.
  if (onManualJudge || !autoOffset) {
    onManualJudge = !onManualJudge;
    return;
  }
  if (judgeOffsetSlider) judgeOffsetSlider->SetValue(*autoOffset + SettingsMapping::kOffsetZero);
}

engine::Routine SettingsPanelControl::Calibrate() {
  // Held in a local, so the lock lasts until the routine ends, through all its waits.
  kit::InputLock lock = kit::InputLock::Take(kit::InputLock::Touch::Plain, false);
  calibrating_ = true;
  for (const auto& num : calibrateNums) SetText(num, "--");
  SetText(calibrateResultNum, "");
  SetText(calibrateButtonText, Text("settings.judgeOffset.click"));
  if (calibrateButton) calibrateButton->SetInteractable(false);
  if (calibrateTwoButtonGroup) calibrateTwoButtonGroup->SetActive(false);
  // Clearing the old result also makes SectionSwitch hide the two-button group from now on.
  calibrateResult.reset();
  PlayTween(visionOutro);
  AddressableAudioSource* beat = calibrateAudioSourceOnce.Get();
  if (beat) {
    beat->SetStartTime(0);
    beat->PlayScheduled(delayBegin + 0.5f, true);
  }
  // The same delay as the scheduled play, so that tap reading starts as the clip does.
  co_await engine::WaitSeconds(delayBegin + 0.5);
  calibration_.Clear();
  double waited = 0;
  // Ends at the clip's 7.5 s mark, when the clip cannot play, or after 9.5 s of waiting. With no
  // beat source it does not run at all, and the result is none.
  while (beat && !beat->CannotPlay() && waited < kCalibrationTimeout) {
    const float t = static_cast<float>(beat->time());
    if (!OffsetCalibration::Running(t)) break;
    for (const engine::Touch& touch : Input().Touches()) {
      if (touch.phase != engine::TouchPhase::Began || !Inside(manualJudgeClickArea.Get(), touch.x, touch.y)) continue;
      // Touches that begin in the same frame share one clip time, so only the first can fill the
      // slot.
      if (const std::optional<int> slot = calibration_.Tap(t))
        SetText(calibrateNums[static_cast<size_t>(*slot)],
                SettingsMapping::SignedText(*calibration_.slots()[static_cast<size_t>(*slot)], 28));
    }
    co_await engine::NextFrame();
    waited += GameManager::DeltaTime();
  }
  if (beat) beat->Pause();
  const float preview = calibrateAudioSource ? static_cast<float>(calibrateAudioSource->time()) : 0.0f;
  // Waits until the preview clip stands 1.5 s into its 2 s cycle: at 3.2 s the wait is 0.3 s,
  // which ends at 3.5 s.
  float toCycle = 2 - std::fmod(std::max(preview, 0.0f) + 0.5f, 2.0f);
  co_await engine::WaitSeconds(toCycle);
  PlayTween(visionIntro);
  co_await engine::WaitSeconds(0.6);
  // Set only after the intro has had 0.6 s, because SectionSwitch shows the two buttons as soon as
  // a result exists.
  calibrateResult = calibration_.Result();
  if (calibrateResult) {
    for (const auto& num : calibrateNums) SetText(num, "");
    SetText(calibrateResultNum, SettingsMapping::SignedText(*calibrateResult));
    SetText(calibrateButtonText, "");
    if (calibrateTwoButtonGroup) calibrateTwoButtonGroup->SetActive(true);
  } else {
    SetText(calibrateButtonText, Text("settings.judgeOffset.retry"));
    if (calibrateButton) calibrateButton->SetInteractable(true);
  }
  // Cleared last, so ClickCalibrateButton ignores presses until the outcome is on screen.
  calibrating_ = false;
}

void SettingsPanelControl::Preview() {
  if (canvasRect && visionRect) {
    const auto corners = canvasRect->WorldCorners();
    const float height = corners[2].y - corners[0].y;
    if (height != lastCanvasHeight_) {
      lastCanvasHeight_ = height;
      // Shrinks the preview on canvases lower than 1920 (1440 gives 0.75) and never enlarges it.
      const float s = std::clamp(height / 1920.0f, 0.0f, 1.0f);
      visionRect->SetLocalScale({s, s, s});
    }
  }
  const float t = calibrateAudioSource ? static_cast<float>(calibrateAudioSource->time()) : 0.0f;
  // Nothing is drawn or judged until the preview clip is running.
  if (t <= 0) return;
  const float a = std::fmod(t, TapPreviewRules::kCycle);
  if (TapPreviewRules::NewCycle(a, lastNoteTime)) {
    // noteAnimPlayed means that this cycle's note has been dealt with; clearing it allows one new
    // hit or miss.
    noteAnimPlayed = false;
    if (noteRect) noteRect->gameObject().SetActive(true);
  }
  lastNoteTime = a;
  SettingsControl& settings = SettingsControl::Current();
  const float h = TapPreviewRules::HitTime(settings.OffsetInMillisecond());
  const float y = TapPreviewRules::NoteHeight(settings.MappedSpeed(), h, a);
  if (noteRect) noteRect->SetAnchors({0.5f, y}, {0.5f, y});

  if (TouchBlocker::Blocked()) {
    // Marks the note as dealt with, so that a cycle in which the player could not tap does not end
    // as a miss.
    noteAnimPlayed = true;
    return;
  }
  std::vector<engine::Touch> taps;
  // Only touches that begin in the lower half of the screen count as taps.
  for (const engine::Touch& touch : Input().Touches())
    if (touch.phase == engine::TouchPhase::Began && touch.y < ScreenHeight() / 2) taps.push_back(touch);
  switch (TapPreviewRules::WindowAt(a, h)) {
    case TapPreviewRules::Window::Before: break;
    case TapPreviewRules::Window::Early:
      // Each early tap leaves a marker for one second. noteAnimPlayed stays clear, so the same
      // note can still be hit.
      for (const engine::Touch& touch : taps) {
        engine::GameObject* parent = badHitTemplate ? badHitTemplate->parent() : nullptr;
        engine::GameObject* marker = engine::Instantiate(kBadHitKey, parent);
        if (!marker) continue;
        marker->transform().SetPosition({touch.x, touch.y, 0});
        engine::World::Current().Destroy(*marker, 1.0);
        ++badHits_;
      }
      break;
    case TapPreviewRules::Window::Hit:
      // Several fingers landing together make one hit, and later taps in the window are ignored.
      if (noteAnimPlayed || taps.empty()) break;
      // Hidden until the next cycle shows it again.
      if (noteRect) noteRect->gameObject().SetActive(false);
      if (AddressableAudioSource* sound = tapHitFixAudioSource.Get()) {
        sound->SetVolume(1.5f * settings.HitFXVolume());
        sound->Play();
      }
      if (noteEffect) noteEffect->SetAnchors({0.5f, y}, {0.5f, y});
      PlayTween(noteEffectAnim);
      noteAnimPlayed = true;
      ++hits_;
      break;
    case TapPreviewRules::Window::Late:
      // Already set after a hit or a blocked frame, so neither is followed by a miss.
      if (noteAnimPlayed) break;
      noteAnimPlayed = true;
      PlayTween(missAnim);
      StartRoutine(CrossFlight(), "SettingsMissCross");
      ++misses_;
      break;
  }
}

// Throws the miss cross up in an arc with a random sideways drift, turning it against the drift,
// for about half a second.
engine::Routine SettingsPanelControl::CrossFlight() {
  engine::Random& random = engine::Runtime::Current().Get<engine::Random>();
  const int r = random.Int(-192, 192);
  // Pushes the speed away from zero, so that the cross always drifts by at least 96 units a
  // second: 10 becomes 106 and -10 becomes -106.
  const float v = static_cast<float>(r) + 96.0f * (r < 0 ? -1.0f : 1.0f);
  const float p0 = -0.3f - random.Float(0, 0.3f);
  float p = p0;
  float x = 0;
  float angle = 0;
  float left = 0.5f;
  bool first = true;
  for (;;) {
    const float dt = GameManager::DeltaTime();
    x += dt * v;
    angle += dt * v * -0.2f;
    p += 4 * dt;
    if (missCross) {
      // A parabola that starts near 0 and peaks when p crosses 0: with p0 at -0.5 it rises to 48
      // after 0.125 s, is level again at 0.25 s and then falls below its start.
      missCross->SetAnchoredPosition({x, (p0 * p0 - p * p) * 192});
      missCross->SetLocalRotationZ(angle);
    }
    // The first frame's dt is not charged to the lifetime, so one long frame at the start cannot
    // end the flight at once.
    if (!first) {
      left -= dt;
      if (left <= 0) break;
    }
    first = false;
    co_await engine::NextFrame();
  }
}

}  // namespace qylvane
