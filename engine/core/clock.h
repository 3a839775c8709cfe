// The source of monotonic time in seconds that the frame clock reads once per frame: the real
// monotonic clock, or a manual clock that tests advance by hand.
#pragma once

#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() const = 0;
};

class MonotonicClock : public Clock {
 public:
  double Now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

class ManualClock : public Clock {
 public:
  double Now() const override { return now_; }
  // Negative steps are ignored: the clock is monotonic.
  void Advance(double seconds) {
    if (seconds > 0) now_ += seconds;
  }

 private:
  double now_ = 0;
};

}  // namespace engine
