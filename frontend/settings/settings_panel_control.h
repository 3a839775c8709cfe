// The settings scene ("Settings"), opened additively over the song selection: three step sliders for
// note speed, hit-sound volume and offset (SettingsMapping), the offset learned from past plays for one
// tap apply, a four-beat tap calibration on a scheduled beat clip (OffsetCalibration), a falling-note
// preview in a 2 s loop that the player can tap (TapPreviewRules), and the way out by the back button
// or by dragging the panel down (SettingsExitRules). Leaving switches to "LevelSelect" and forgets the
// learned offset when the rounded offset changed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/audio/addressable_audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/animation_curve.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/settings/offset_calibration.h"
#include "frontend/settings/settings_offset_dot_move_control.h"
#include "frontend/settings/settings_slider.h"
#include "ui/kit/screen.h"
#include "ui/tween/tween_one_shoot_control.h"

namespace qylvane {

class SettingsPanelControl : public kit::Screen {
 public:
  static constexpr const char* kSceneName = "Settings";
  static constexpr const char* kLevelSelectScene = "LevelSelect";
  static constexpr const char* kCalibrationRoutine = "SettingsCalibration";

  // The statics the song selection reads: the way out was taken (it plays its return and clears it),
  // and whether the panel's drag is held (the enter animation or an exit runs).
  static bool PlaySettingsOutro();
  static void SetPlaySettingsOutro(bool value);
  static bool PanelDragTouchBlock();
  // The live screen; null once its scene has gone.
  static SettingsPanelControl* Instance();

  // Scene references, set by the template.
  engine::Ref<engine::RectTransform> canvasRect;
  engine::Ref<engine::RectTransform> panelRect;
  engine::Ref<engine::RectTransform> toggleRect;
  engine::Ref<engine::RectTransform> visionRect;
  engine::Ref<engine::RectTransform> settingsPanel;
  engine::Ref<engine::RectTransform> exitBackgroundTransform;
  engine::Ref<engine::GameObject> exitIcon;
  engine::Ref<engine::RectTransform> exitIconMask;
  engine::Ref<SettingsSlider> speedSlider;
  engine::Ref<SettingsSlider> hitFXVolumeSlider;
  engine::Ref<SettingsSlider> judgeOffsetSlider;
  engine::Ref<engine::Image> speedFill;
  engine::Ref<engine::Image> hitFXVolumeFill;
  engine::Ref<engine::Image> hitFXVolumeFill2;
  engine::Ref<engine::Text> speedText;
  engine::Ref<engine::Text> speedTextCollapsed;
  engine::Ref<engine::Text> hitFXVolumeText;
  engine::Ref<engine::Text> hitFXVolumeTextCollapsed;
  engine::Ref<engine::Text> judgeOffsetText;
  engine::Ref<engine::Text> judgeOffsetTextCollapsed;
  engine::Ref<SettingsOffsetDotMoveControl> offsetDotMoveControl;
  engine::Ref<engine::CanvasGroup> expandedCanvasGroup;
  engine::Ref<engine::CanvasGroup> collapsedCanvasGroup;
  engine::Ref<engine::Image> panelBG;
  engine::Color collapsedColor{0.75f, 0.77f, 0.82f, 1};
  engine::Ref<engine::RectTransform> calibrateRect;
  engine::Ref<engine::RectTransform> autoOffsetRect;
  engine::Ref<engine::CanvasGroup> calibrateCanvasGroup;
  engine::Ref<engine::CanvasGroup> autoOffsetCanvasGroup;
  engine::Ref<engine::CanvasGroup> calibrateContentsCanvasGroup;
  engine::Ref<engine::CanvasGroup> autoOffsetContentsCanvasGroup;
  engine::Ref<engine::Text> autoOffsetTitleText;
  engine::Ref<engine::Text> autoOffsetValueText;
  engine::Ref<engine::Text> autoOffsetButtonText;
  std::array<engine::Ref<engine::Text>, OffsetCalibration::kBeats> calibrateNums;
  engine::Ref<engine::Text> calibrateResultNum;
  engine::Ref<engine::Text> calibrateButtonText;
  engine::Ref<engine::Button> calibrateButton;
  engine::Ref<engine::GameObject> calibrateTwoButtonGroup;
  engine::Ref<engine::RectTransform> manualJudgeClickArea;
  engine::Ref<engine::RectTransform> dragDeadzone;
  engine::Ref<AddressableAudioSource> calibrateAudioSource;
  engine::Ref<AddressableAudioSource> calibrateAudioSourceOnce;
  engine::Ref<TweenOneShootControl> intro;
  engine::Ref<TweenOneShootControl> visionIntro;
  engine::Ref<TweenOneShootControl> visionOutro;
  engine::AnimationCurve exitCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // The preview: the note, its burst on a hit, the marker copied for an early tap, the miss's cross
  // and the hit sound.
  engine::Ref<engine::RectTransform> noteRect;
  engine::Ref<engine::RectTransform> noteEffect;
  engine::Ref<TweenOneShootControl> noteEffectAnim;
  engine::Ref<engine::GameObject> badHitTemplate;
  engine::Ref<TweenOneShootControl> missAnim;
  engine::Ref<engine::RectTransform> missCross;
  engine::Ref<AddressableAudioSource> tapHitFixAudioSource;

  // State (the defaults are the scene's start).
  bool expand = true;
  float currentExpandProgress = 1;
  bool onManualJudge = true;
  float currentManualJudge = 1;
  std::optional<int32_t> calibrateResult;
  std::optional<int32_t> autoOffset;
  int32_t offsetBeforeEnter = 0;
  bool isInExit = false;
  float exitProgress = 1;
  float exitMaxScale = 35;
  float delayBegin = 1;
  float lastNoteTime = -1;
  bool noteAnimPlayed = false;

  void ClickCalibrateButton(int32_t index);
  void ClickAutoOffsetButton();
  void ExitSettings();
  const OffsetCalibration& calibration() const { return calibration_; }
  int badHits() const { return badHits_; }
  int hits() const { return hits_; }
  int misses() const { return misses_; }
  bool calibrating() const { return calibrating_; }

 protected:
  void OnEntering() override;
  void OnEntered() override;
  void OnBack() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void WireSliders();
  void OnSpeed(int32_t v);
  void OnVolume(int32_t v);
  void OnOffset(int32_t v);
  void PlayEnterAnim();
  engine::Routine EnterRelease();
  engine::Routine StartBeat();
  void DragInput();
  void Expansion();
  void SectionSwitch();
  void ExitWhileDragging();
  void DrawExit(float progress);
  engine::Routine ExitAnimation(float target);
  engine::Routine Calibrate();
  engine::Routine CrossFlight();
  void Preview();
  bool SwitchMoving() const;
  float ScreenHeight() const;
  float HandleHeight() const;
  static bool Inside(const engine::RectTransform* area, float x, float y);

  std::string userId_;
  OffsetCalibration calibration_;
  bool calibrating_ = false;
  bool enterPending_ = false;
  bool backButtonClicked_ = false;
  bool exitAnimating_ = false;
  // The drag gesture.
  int fingerId_ = -1;
  float startPos_ = 0;
  float nowPos_ = 0;
  float lastPos_ = 0;
  bool startOnDragArea_ = false;
  bool ignoreDrag_ = false;
  float exitMove_ = 0;
  std::array<float, 5> speedRecord_{};
  int speedRecordIndex_ = 0;
  float lastCanvasHeight_ = 0;
  int badHits_ = 0;
  int hits_ = 0;
  int misses_ = 0;
};

}  // namespace qylvane
