// The rules of the pause screens, one frame at a time and without a scene: the card dragged down from
// the top edge pauses the run, dragged up resumes it, dragged all the way down and let go leaves the
// level; the back key pauses and resumes; a 3 s cool-down follows each resume. The screen feeds it the
// touches, the back key, the clock's state and the heights of its marks, and applies what it answers:
// the calls on the run, the sounds and animation states, and where the card and the white background
// stand.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/touch.h"
#include "engine/render/animation_curve.h"

namespace qylvane {

class PauseGesture {
 public:
  // Seconds after the scene loaded during which nothing at all happens.
  static constexpr double kStartDelay = 1.8;
  // Seconds after a resume (and at the start) during which no gesture and no back key is taken.
  static constexpr float kCoolDown = 3.0f;
  // While playing, a finger is taken only when it begins this close to the top edge (pixels).
  static constexpr float kPlayingBand = 300.0f;
  // Pixels a taken finger must move before the card follows it.
  static constexpr float kMoveThreshold = 10.0f;
  // The card's travel at release from which the level is left.
  static constexpr float kLeaveAt = 0.999f;

  // What the screen sees in one frame. Heights are world heights of the marks, which on the screen's
  // canvas are pixels.
  struct Frame {
    double timeSinceLevelLoad = 0;
    float deltaTime = 0;
    float screenWidth = 0;
    float screenHeight = 0;
    // The input system's touches of this frame, in order of first appearance.
    const std::vector<engine::Touch>* touches = nullptr;
    bool escapeReleased = false;
    bool touchBlocked = false;
    bool popupOpen = false;
    // The clock's state (LevelClockState): a pause, or a resume, would be taken now.
    bool canPause = false;
    bool canResume = false;
    float topY = 0;
    float pauseY = 0;
    float centerY = 0;
    float bottomY = 0;
  };

  // What one frame asks of the screen and the run, applied in this order.
  struct Actions {
    bool cancelPopup = false;
    // The pause action; `pauseByKey` tells the key from the drag.
    bool pause = false;
    bool pauseByKey = false;
    bool resume = false;
    bool skip = false;
    bool restartPauseHint = false;
    bool playPauseSound = false;
    bool playTerminateSound = false;
    // -1: unchanged.
    int32_t pauseAnimationState = -1;
    int32_t tipTextState = -1;
    // Where the card and the white background now stand (unplaced on frames that end early).
    bool placeCard = false;
    float cardX = 0;
    float cardY = 0;
    bool placeBackground = false;
    float backgroundX = 0;
    float backgroundY = 0;
  };

  // The pause overlay's states and the tip text's.
  static constexpr int32_t kOverlayPaused = 0;
  static constexpr int32_t kOverlayPlaying = 1;
  static constexpr int32_t kTipLow = 0;
  static constexpr int32_t kTipHigh = 1;
  static constexpr int32_t kTipLeaving = 2;

  // Scene data: how far the card follows a drag towards the centre, and how the white background
  // rises with the card's travel.
  engine::AnimationCurve centerCurve;
  engine::AnimationCurve whiteBackgroundCurve;

  Actions Step(const Frame& frame);
  // The mode paused the clock itself (the app lost the focus): the screen opens in its paused state.
  Actions PauseOutside();

  // State, for the screen and for tests.
  int32_t fingerId() const { return _fingerId; }
  float nowPauseProgress() const { return _nowPauseProgress; }
  int32_t pauseProgressTarget() const { return _pauseProgressTarget; }
  float nowExitProgress() const { return _nowExitProgress; }
  bool isMoving() const { return _isMoving; }
  float pauseTime() const { return _pauseTime; }
  bool over() const { return _over; }
  bool unlocked() const { return _unlocked; }
  float cardY() const { return _cardY; }

 private:
  void PauseAction(Actions& actions, bool byKey);
  void ResumeAction(Actions& actions);
  // Where the card stands for the current progresses; `dragging` follows the finger through the curve.
  float CardHeight(const Frame& frame, bool dragging) const;
  const engine::Touch* FirstActiveTouch(const Frame& frame) const;
  const engine::Touch* TakenTouch(const Frame& frame) const;

  int32_t _fingerId = -1;
  float _startPos = 0;
  float _nowPos = 0;
  float _nowPauseProgress = 0;
  int32_t _pauseProgressTarget = 0;
  bool _pauseProgressIsLerp = false;
  float _nowExitProgress = 0;
  bool _isMoving = false;
  float _pauseTime = kCoolDown;
  bool _needLerpExit = false;
  bool _unlocked = false;
  bool _over = false;
  bool _touchBeginOnPlaying = false;
  // The run was skipped: the screen asks for it, and for the terminate sound, only once.
  bool _skipped = false;
  bool _terminated = false;
  // Where the card was last placed; the tip text follows it during a drag.
  float _cardY = 0;
};

}  // namespace qylvane
