// The frame clock of the current runtime. It reads its Clock once per frame (Tick), so the whole frame
// sees one time. Scaled values follow timeScale; unscaled and real values do not.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/wall_clock.h"

namespace engine {

struct RefreshRate {
  uint32_t numerator = 60;
  uint32_t denominator = 1;
  double Hz() const { return static_cast<double>(numerator) / denominator; }
};

class Time {
 public:
  static Time& Current();
  Time();

  double deltaTime() const { return deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Scaled game time at the start of this frame.
  double time() const { return time_; }
  // Unscaled time since start-up at the start of this frame.
  double unscaledTime() const { return unscaledTime_; }
  // Real time since start-up, read from the clock now (not frame-cached).
  double realtimeSinceStartup() const;
  // Scaled game time since the active scene finished loading.
  double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
  // Frames run so far; the first frame is 1.
  int64_t frameCount() const { return frameCount_; }

  double timeScale() const { return timeScale_; }
  // Negative or non-finite scales are ignored (logged).
  void SetTimeScale(double scale);
  // Frames per second the pacing aims at; 0 or less means "follow the display".
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  RefreshRate displayRefreshRate() const { return refreshRate_; }
  // A zero numerator or denominator is ignored.
  void SetDisplayRefreshRate(RefreshRate rate);

  Clock& clock() const { return *clock_; }
  // Restarts the start-up reference at the new clock's now.
  void SetClock(std::unique_ptr<Clock> clock);
  WallClock& wallClock() const { return *wallClock_; }
  void SetWallClock(std::unique_ptr<WallClock> clock) { wallClock_ = std::move(clock); }

  // Called by the frame loop at the start of every frame.
  void Tick();
  // Called by the scene manager when a single load completes.
  void MarkSceneLoaded() { levelLoadTime_ = time_; }

 private:
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<WallClock> wallClock_;
  double start_ = 0;
  double last_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double levelLoadTime_ = 0;
  double timeScale_ = 1;
  int64_t frameCount_ = 0;
  int targetFrameRate_ = -1;
  RefreshRate refreshRate_;
};

}  // namespace engine
