// The game's clock, one per runtime: the frame delta that every timer, fade, tween and frame-stepped
// routine of every screen counts, and the app-root host of routines that must outlive a screen. The
// frame clock (FrameControl) feeds the delta: every reader in a frame sees the same value. Without a
// frame clock it is the engine's scaled delta. `GameClock::Current()`.
#pragma once

#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class GameClock {
 public:
  static GameClock& Current();

  // This frame's delta in seconds: the one fixed here, else the frame clock's.
  float DeltaTime() const;
  // Tests and tools: the delta of every frame from now on; nullopt hands back to the frame clock.
  void SetDeltaTime(std::optional<float> fixed) { fixedDelta_ = fixed; }

  // The host of routines that must outlive the current screen: the one set here, else the app root
  // (GameManager); null when neither exists.
  engine::Behaviour* host() const;
  void SetHost(engine::Behaviour* host) { host_ = host; }

 private:
  std::optional<float> fixedDelta_;
  engine::Ref<engine::Behaviour> host_;
};

}  // namespace qylvane
