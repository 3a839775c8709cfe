// The large views' player-bar countdown: the bar, shown for a flight into it, hides again 4 s after the
// card was written; a view that closes, or opens an editor, ends a running countdown and hides the bar
// at once. And the scale factor of the canvas an object is drawn on, which the large views and editors
// size their screen-pixel targets by.
#pragma once

#include "cards/bar/player_bar_control.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace qylvane {

class PlayerBarCountdown {
 public:
  static constexpr float kSeconds = 4;

  // Starts, or starts again from 4 s.
  void Start() {
    running_ = true;
    time_ = kSeconds;
  }
  void HideNow() {
    if (running_) PlayerBarControl::PlayEnterExitAnim(false);
    running_ = false;
    time_ = -1;
  }
  void Tick(float dt) {
    if (!running_) return;
    time_ -= dt;
    if (time_ <= 0) HideNow();
  }
  // Seconds left; -1 when idle.
  float time() const { return time_; }

 private:
  bool running_ = false;
  float time_ = -1;
};

inline float CanvasScaleOf(const engine::GameObject& object) {
  for (const engine::GameObject* o = &object; o; o = o->parent())
    if (auto* canvas = o->GetComponent<engine::Canvas>()) return canvas->scaleFactor();
  return 1;
}

}  // namespace qylvane
