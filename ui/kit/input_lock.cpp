/*
 * Takes a touch layer, the back lock or both, and gives back in Release what is still held. Each
 * take also records its layer's clearing count, and Release gives back only while that count is
 * unchanged, so a take from before a clearing is not subtracted from locks taken after it.
 */
#include "ui/kit/input_lock.h"

#include <utility>

#include "engine/core/runtime.h"
#include "ui/blocking/touch_blocker.h"
#include "ui/navigation/bottom_bar.h"

namespace qylvane::kit {

namespace {

MultiLock& TouchLayer(InputLock::Touch touch) {
  return touch == InputLock::Touch::Animated ? TouchBlocker::animLock() : TouchBlocker::normalLock();
}

}  // namespace

InputLock InputLock::Take(Touch touch, bool back) {
  InputLock lock;
  if (touch != Touch::None) {
    // The touch blocker counts each holder's takes apart; the lock's own token names it, wherever the
    // lock is moved to.
    lock.holder_ = std::make_unique<char>();
    TouchBlocker::Block(touch == Touch::Animated, lock.holder_.get());
    lock.touch_ = touch;
    lock.touchClearings_ = TouchLayer(touch).clearings();
  }
  if (back) {
    MultiLock& backLock = BottomBar::BackLock();
    backLock.Lock();
    lock.back_ = true;
    lock.backClearings_ = backLock.clearings();
  }
  return lock;
}

// Exchanging the two flags leaves the source holding nothing, so a later Release on it gives
// nothing back.
InputLock::InputLock(InputLock&& other) noexcept
    : touch_(std::exchange(other.touch_, Touch::None)),
      back_(std::exchange(other.back_, false)),
      holder_(std::move(other.holder_)),
      touchClearings_(other.touchClearings_),
      backClearings_(other.backClearings_) {}

InputLock& InputLock::operator=(InputLock&& other) noexcept {
  if (this != &other) {
    // What this lock already holds goes back first, while its token and counts are still there;
    // overwriting them would leave that take without an owner.
    Release();
    touch_ = std::exchange(other.touch_, Touch::None);
    back_ = std::exchange(other.back_, false);
    holder_ = std::move(other.holder_);
    touchClearings_ = other.touchClearings_;
    backClearings_ = other.backClearings_;
  }
  return *this;
}

void InputLock::Release() {
  // A frame destroyed after its runtime has nothing left to give back to.
  if (!engine::Runtime::CurrentOrNull()) {
    touch_ = Touch::None;
    back_ = false;
    return;
  }
  if (touch_ != Touch::None) {
    // The flag is reset before the call, so a second Release finds nothing to give back.
    const Touch touch = std::exchange(touch_, Touch::None);
    // With a count of 3 at the take and 4 now, the layer was cleared in between and the release is
    // skipped.
    if (TouchLayer(touch).clearings() == touchClearings_)
      TouchBlocker::Release(touch == Touch::Animated, holder_.get());
  }
  if (std::exchange(back_, false)) {
    MultiLock& backLock = BottomBar::BackLock();
    // Same rule as for touch, but this lock is taken without a token, so the count alone tells
    // whether the take still stands.
    if (backLock.clearings() == backClearings_) backLock.Unlock();
  }
}

}  // namespace qylvane::kit
