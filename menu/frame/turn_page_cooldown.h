// The turn-page buttons' rate limit as a plain rule: one turn per 0.2 s of game time; a tap during the
// cooldown is remembered (the latest replaces an earlier one) and turns when the cooldown ends. The
// cooldown only runs while the buttons are shown, and hiding them forgets both.
#pragma once

#include <optional>

namespace qylvane::menu {

class TurnPageCooldown {
 public:
  static constexpr float kCooldown = 0.2f;

  // A tap. `usable`: a handler is registered and its holder is active and enabled. The direction to
  // turn now, or none (remembered during the cooldown, dropped without a usable handler).
  std::optional<bool> Tap(bool toRight, bool usable);
  // One frame. The remembered direction when it turns now.
  std::optional<bool> Tick(float dt, bool usable);
  // Shown or hidden; hiding clears the cooldown and the remembered turn.
  void SetShow(bool show);
  void Flush() { pending_.reset(); }

  bool showing() const { return showing_; }
  float cd() const { return cd_; }
  const std::optional<bool>& pendingOp() const { return pending_; }

 private:
  bool showing_ = true;
  float cd_ = 0;
  std::optional<bool> pending_;
};

}  // namespace qylvane::menu
