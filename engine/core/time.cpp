/*
 * Turns clock readings into per-frame scaled and unscaled time.
 */
#include "engine/core/time.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

Time& Time::Current() { return Runtime::Current().Get<Time>(); }

Time::Time() : clock_(std::make_unique<MonotonicClock>()), wallClock_(std::make_unique<SystemWallClock>()) {
  start_ = last_ = clock_->Now();
}

double Time::realtimeSinceStartup() const { return clock_->Now() - start_; }

void Time::SetTimeScale(double scale) {
  // NaN would pass a bare scale < 0 test, hence isfinite; 0 is accepted and stops scaled time.
  if (!std::isfinite(scale) || scale < 0) {
    Log::Warning("Time scale must be finite and not negative");
    return;
  }
  timeScale_ = scale;
}

void Time::SetDisplayRefreshRate(RefreshRate rate) {
  if (rate.numerator == 0 || rate.denominator == 0) return;
  refreshRate_ = rate;
}

void Time::SetClock(std::unique_ptr<Clock> clock) {
  clock_ = std::move(clock);
  start_ = last_ = clock_->Now() - unscaledTime_;
}

void Time::Tick() {
  double now = clock_->Now();
  // A clock that steps back gives a delta of 0, so scaled time cannot run backwards.
  unscaledDeltaTime_ = now > last_ ? now - last_ : 0;
  last_ = now;
  unscaledTime_ = now - start_;
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  // Summed per frame, so a new scale affects later frames only: 0.5 s at scale 2 adds 1 s.
  time_ += deltaTime_;
  ++frameCount_;
}

}  // namespace engine
