/*
 * Keeps one countdown and one remembered direction, with Tap and Tick returning a direction when
 * the caller should turn.
 */
#include "menu/frame/turn_page_cooldown.h"

namespace qylvane::menu {

std::optional<bool> TurnPageCooldown::Tap(bool toRight, bool usable) {
  if (cd_ > 0) {
    pending_ = toRight;
    return std::nullopt;
  }
  if (!usable) return std::nullopt;
  cd_ = kCooldown;
  return toRight;
}

std::optional<bool> TurnPageCooldown::Tick(float dt, bool usable) {
  if (!showing_ || cd_ <= 0) return std::nullopt;
  cd_ -= dt;
  if (cd_ > 0 || !pending_) return std::nullopt;
  const bool toRight = *pending_;
  pending_.reset();
  // The countdown has run out here, so Tap turns and starts a new one, or drops the turn when
  // nothing is usable.
  return Tap(toRight, usable);
}

void TurnPageCooldown::SetShow(bool show) {
  if (show == showing_) return;
  showing_ = show;
  if (!show) {
    cd_ = 0;
    pending_.reset();
  }
}

}  // namespace qylvane::menu
