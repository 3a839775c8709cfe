#include "core/app/frame_control.h"

#include <algorithm>
#include <cmath>

#include "core/save/time_compatibility_mode.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "engine/text/number_format.h"
#include "engine/text/rounding.h"

namespace qylvane {

namespace {
constexpr double kMinTargetDelta = 0.000001;
constexpr double kRateTolerance = 0.000001;
constexpr double kPaybackShare = 0.1;     // of the drift, per frame
constexpr double kMaxStepPeriods = 0.1;   // of a refresh period, per frame
constexpr double kFullFollowDrift = 0.4;  // seconds of drift at which the delta follows real time
}  // namespace

FrameControl* FrameControl::Instance() {
  engine::Runtime* runtime = engine::Runtime::CurrentOrNull();
  if (!runtime) return nullptr;
  State* state = runtime->Find<State>();
  return state ? state->instance.Get() : nullptr;
}

float FrameControl::DeltaTime() {
  FrameControl* self = Instance();
  if (!self || self->_targetDeltaTime < kMinTargetDelta) return static_cast<float>(engine::Time::Current().deltaTime());
  if (!self->_useSyncedTimer && !TimeCompatibilityMode::TimeCompatibilityModeEnabled())
    return static_cast<float>(self->_targetDeltaTime);
  if (self->_deltaTime < 0) self->_deltaTime = self->SmoothedDeltaTime();
  return self->_deltaTime;
}

float FrameControl::SmoothedDeltaTime() {
  double now = engine::Time::Current().realtimeSinceStartup();
  if (_lastFrameTime < 0) _lastFrameTime = now - _targetDeltaTime;
  _realDeltaTime = static_cast<float>(now - _lastFrameTime);
  _lastFrameTime = now;

  _newOffset = _realDeltaTime - _targetDeltaTime;
  double error = _offset + _newOffset;
  _absOffset = std::abs(error);
  _referenceStrength = std::min(1.0, _absOffset / kFullFollowDrift);
  _nowStep = error * kPaybackShare;
  if (std::abs(_nowStep) > _maxStep) _nowStep = std::copysign(_maxStep, _nowStep);
  float delta = static_cast<float>(_targetDeltaTime + _nowStep + (_newOffset - _nowStep) * _referenceStrength);
  _offset += _newOffset - (delta - _targetDeltaTime);
  return delta;
}

bool FrameControl::UseSyncedTimer() {
  FrameControl* self = Instance();
  return self && self->_useSyncedTimer;
}

void FrameControl::SetUseSyncedTimer(bool use) {
  FrameControl* self = Instance();
  if (!self || self->_useSyncedTimer == use) return;
  self->_offset = 0;
  self->_lastFrameTime = -1;
  self->_useSyncedTimer = use;
}

void FrameControl::ResetCache() {
  _offset = 0;
  _lastFrameTime = -1;
}

void FrameControl::ResetDeltaTime() { _deltaTime = _realDeltaTime = -1; }

void FrameControl::Awake() {
  State& state = engine::Runtime::Current().Get<State>();
  if (state.instance && state.instance.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  state.instance = this;
  if (!gameObject().parent()) engine::DontDestroyOnLoad(gameObject());
  // The reset runs after LateUpdate and the end-of-frame routines, the last readers of the frame,
  // so every reader sees one delta and the next frame measures afresh.
  resetHook_ = engine::FrameLoop::Current().AddHook(engine::FrameStage::EndOfFrame,
                                                    engine::Guarded(this, [this] { ResetDeltaTime(); }));
}

void FrameControl::OnDestroy() {
  if (resetHook_ == 0) return;
  if (engine::Runtime* runtime = engine::Runtime::CurrentOrNull())
    if (engine::FrameLoop* loop = runtime->Find<engine::FrameLoop>()) loop->RemoveHook(resetHook_);
  resetHook_ = 0;
}

void FrameControl::Update() {
  DeltaTime();
  FollowDisplayRate();
}

void FrameControl::FollowDisplayRate() {
  double rate = engine::Time::Current().displayRefreshRate().Hz();
  // A display that reports no rate (0) or nonsense keeps the last good one: 1/rate would be infinite.
  if (!std::isfinite(rate) || rate <= 0) return;
  if (std::abs(rate - _screenFrameRate) <= kRateTolerance) {
    // Another rate set meanwhile (the first scene's start rate at a restart) would pace frames faster
    // than the one period each hands out: the display's rate is put back.
    engine::Time& time = engine::Time::Current();
    if (time.targetFrameRate() != engine::RoundHalfToEvenToInt(rate))
      time.SetTargetFrameRate(engine::RoundHalfToEvenToInt(rate));
    return;
  }
  _screenFrameRate = rate;
  engine::Time::Current().SetTargetFrameRate(engine::RoundHalfToEvenToInt(rate));
  engine::Log::Info("Frame rate changed to " + engine::NumberFormat::FormatDouble(rate));
  _offset = 0;
  _maxStep = kMaxStepPeriods / rate;
  _targetDeltaTime = 1 / rate;
}

void FrameControl::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) ResetCache();
}

void FrameControl::OnApplicationPause(bool paused) {
  if (!paused) ResetCache();
}

}  // namespace qylvane
