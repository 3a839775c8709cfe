// The game's frame clock: it measures the one frame delta that the game clock (GameClock) hands to
// every timer, fade, tween and frame-stepped routine. It locks the engine's target frame rate to the
// display and hands out one refresh period per frame, or, while the synchronised song clock runs or the
// time-compatibility mode is on, a smoothed delta that follows real time without jumps. One per
// runtime: a second one destroys its own object.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/frame_loop.h"
#include "engine/core/ref.h"

namespace qylvane {

class FrameControl : public engine::Behaviour {
 public:
  // Reads the display before other components ask for the delta, so that the frame in which the
  // rate changes hands the same fixed delta to every reader.
  static constexpr int kExecutionOrder = -1000;
  static constexpr double kStartFrameRate = 380;

  // The instance of the current runtime, null before one is created or after it is destroyed.
  static FrameControl* Instance();

  // The delta of this frame in seconds: the engine's own delta until a refresh rate has been seen,
  // one refresh period by default, the smoothed delta while the synced timer or the compatibility
  // mode is on (measured once per frame, on the first request).
  static float DeltaTime();

  static bool UseSyncedTimer();
  // Nothing without an instance or when unchanged; otherwise the smoothing starts afresh.
  static void SetUseSyncedTimer(bool use);

  static double Lerp(double a, double b, double t) { return (b - a) * t + a; }

  void ResetCache();
  void ResetDeltaTime();

  double screenFrameRate() const { return _screenFrameRate; }
  double targetDeltaTime() const { return _targetDeltaTime; }
  // Real time measured minus time handed out, still to be paid back.
  double offset() const { return _offset; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;

 private:
  struct State {
    engine::Ref<FrameControl> instance;
  };
  float SmoothedDeltaTime();
  void FollowDisplayRate();

  bool _useSyncedTimer = false;
  double _lastFrameTime = -1;
  float _deltaTime = -1;
  float _realDeltaTime = -1;
  double _screenFrameRate = kStartFrameRate;
  double _offset = 0;
  double _absOffset = 0;
  double _newOffset = 0;
  double _nowStep = 0;
  double _referenceStrength = 0;
  double _maxStep = 0;
  double _targetDeltaTime = 0;

  engine::FrameLoop::HookId resetHook_ = 0;
};

}  // namespace qylvane
