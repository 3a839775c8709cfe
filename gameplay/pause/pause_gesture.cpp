#include "gameplay/pause/pause_gesture.h"

#include <algorithm>

namespace qylvane {

namespace {
// The smoothing rate: 0.2 of the way per 60th of a second.
constexpr float kLerpRate = 0.2f * 60.0f;
// The tip text changes once the card is this far above the screen's middle.
constexpr float kTipMargin = 5.0f;
// A taken drag that began this high up measures the exit from the bottom edge.
constexpr float kHighStart = 0.75f;
// Below these the progresses count as at rest.
constexpr float kAtRest = 0.01f;
// The exit progress below which a leaving card is at the centre.
constexpr float kAtCentre = 1.01f;
}  // namespace

PauseGesture::Actions PauseGesture::PauseOutside() {
  Actions actions;
  _pauseProgressTarget = 1;
  _pauseProgressIsLerp = true;
  actions.pauseAnimationState = kOverlayPaused;
  _unlocked = true;
  actions.playPauseSound = true;
  return actions;
}

void PauseGesture::PauseAction(Actions& actions, bool byKey) {
  actions.pause = true;
  actions.pauseByKey = byKey;
  _pauseProgressTarget = 1;
  _pauseProgressIsLerp = true;
  actions.pauseAnimationState = kOverlayPaused;
  _unlocked = byKey;
  actions.playPauseSound = true;
}

void PauseGesture::ResumeAction(Actions& actions) {
  _fingerId = -1;
  _pauseProgressIsLerp = true;
  _pauseProgressTarget = 0;
  _isMoving = false;
  _needLerpExit = true;
  _unlocked = true;
  _pauseTime = kCoolDown;
  actions.resume = true;
  actions.pauseAnimationState = kOverlayPlaying;
}

const engine::Touch* PauseGesture::FirstActiveTouch(const Frame& frame) const {
  if (!frame.touches) return nullptr;
  for (const engine::Touch& touch : *frame.touches) {
    if (touch.InProgress()) return &touch;
  }
  return nullptr;
}

const engine::Touch* PauseGesture::TakenTouch(const Frame& frame) const {
  if (!frame.touches) return nullptr;
  for (const engine::Touch& touch : *frame.touches) {
    if (touch.fingerId == _fingerId && touch.InProgress()) return &touch;
  }
  return nullptr;
}

float PauseGesture::CardHeight(const Frame& frame, bool dragging) const {
  const float topToPause = frame.topY - frame.pauseY;
  const float pauseToCenter = frame.pauseY - frame.centerY;
  const float travel = dragging ? 2.0f * centerCurve.Evaluate(_nowExitProgress) : _nowExitProgress;
  return frame.topY - topToPause * _nowPauseProgress - pauseToCenter * travel;
}

PauseGesture::Actions PauseGesture::Step(const Frame& frame) {
  Actions actions;
  if (frame.timeSinceLevelLoad < kStartDelay) return actions;
  const float height = frame.screenHeight;
  const bool playing = _pauseProgressTarget == 0;

  // 1. The cool-down.
  if (_pauseTime > 0) _pauseTime -= frame.deltaTime;
  const bool coolingDown = _pauseTime > 0;

  // 2. Taking a finger. A finger is taken only where the clock would follow it, so that the card never
  // shows a pause the clock did not take.
  if (_fingerId == -1 && !_over && !coolingDown) {
    const engine::Touch* touch = FirstActiveTouch(frame);
    if (touch && touch->phase == engine::TouchPhase::Began) {
      const bool takes =
          playing ? touch->y > height - kPlayingBand && frame.canPause : touch->y > height * 0.5f && frame.canResume;
      if (takes) {
        _fingerId = touch->fingerId;
        _startPos = touch->y;
        _nowPos = touch->y;
        _pauseProgressIsLerp = false;
        if (playing) {
          _unlocked = true;
          _touchBeginOnPlaying = true;
        }
      }
    }
  }

  // 3. The back key: a popup closes first; nothing while the blocker holds the screen.
  if (!frame.touchBlocked && frame.escapeReleased) {
    if (frame.popupOpen) {
      actions.cancelPopup = true;
    } else if (!_over && !coolingDown) {
      if (_pauseProgressTarget == 0) {
        if (frame.canPause) PauseAction(actions, true);
      } else if (frame.canResume) {
        ResumeAction(actions);
      }
    }
  }

  // 4. Leaving: the card comes to the centre and the run is skipped, once.
  if (_over && _nowExitProgress < kAtCentre && !_skipped) {
    _skipped = true;
    actions.skip = true;
    _cardY = frame.centerY;
    actions.placeCard = true;
    actions.cardX = frame.screenWidth * 0.5f;
    actions.cardY = _cardY;
    _nowPauseProgress = 0;
    _nowExitProgress = 0;
  }
  if (!_unlocked && _nowPauseProgress < kAtRest && _nowExitProgress < kAtRest) {
    if (_over && !_terminated) {
      _terminated = true;
      actions.playTerminateSound = true;
    }
    return actions;
  }

  // 5. Dragging.
  if (_fingerId != -1) {
    const engine::Touch* touch = TakenTouch(frame);
    if (!touch) {
      _fingerId = -1;
      _isMoving = false;
      _needLerpExit = true;
      _unlocked = false;
      _nowExitProgress = 2.0f * centerCurve.Evaluate(_nowExitProgress);
      if (_nowExitProgress >= kLeaveAt) {
        _over = true;
        actions.tipTextState = kTipLeaving;
      }
      if (_touchBeginOnPlaying && _pauseProgressTarget == 0) actions.restartPauseHint = true;
      _touchBeginOnPlaying = false;
    } else {
      const float y = touch->y;
      _nowPos = y;
      if (_isMoving) {
        _nowExitProgress = _startPos > height * kHighStart ? 1.0f - y / height : (_startPos - y) / height + 0.25f;
        actions.tipTextState = _cardY > height * 0.5f + kTipMargin ? kTipHigh : kTipLow;
      } else if (y - _startPos >= kMoveThreshold) {
        _isMoving = true;
        _startPos = y;
        if (_pauseProgressTarget == 1) ResumeAction(actions);
      } else if (_startPos - y >= kMoveThreshold) {
        _isMoving = true;
        _needLerpExit = false;
        _startPos = y;
        if (_pauseProgressTarget == 0) PauseAction(actions, false);
      }
    }
  }

  // 6. Smoothing.
  const float k = std::clamp(frame.deltaTime * kLerpRate, 0.0f, 1.0f);
  if (_pauseProgressIsLerp) _nowPauseProgress += (static_cast<float>(_pauseProgressTarget) - _nowPauseProgress) * k;
  if (_needLerpExit) {
    _nowExitProgress += ((_nowExitProgress < kLeaveAt ? 0.0f : 1.0f) - _nowExitProgress) * k;
    _cardY = CardHeight(frame, false);
  } else {
    _cardY = CardHeight(frame, true);
  }
  actions.placeCard = true;
  actions.cardX = frame.screenWidth * 0.5f;
  actions.cardY = _cardY;

  // 7. The white background rises with the card's travel.
  const float span = frame.topY - frame.centerY;
  const float t = whiteBackgroundCurve.Evaluate(span == 0.0f ? 0.0f : (frame.topY - _cardY) / span);
  actions.placeBackground = true;
  actions.backgroundX = frame.screenWidth * 0.5f;
  actions.backgroundY = frame.centerY - (frame.centerY - frame.bottomY) * t;
  return actions;
}

}  // namespace qylvane
