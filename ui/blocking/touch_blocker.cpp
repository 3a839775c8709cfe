/*
 * Turns two runtime-wide locks into the state of the input catcher and the loading animation.
 * `Block` and `Release` keep a count per holder beside each lock's total, and a lock's first and
 * last count run the callbacks installed by `Start`. These switch the catcher; the animated lock's
 * also start or stop the delay that sets `animShown_`. `Update` feeds that flag through the
 * stabilator, which shows or hides the animation, and then advances the circles.
 */
#include "ui/blocking/touch_blocker.h"

#include <string>

#include "core/app/game_clock.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/world.h"
#include "engine/scene/scene_loader.h"
#include "ui/events/frame_delay.h"
#include "ui/kit/bound.h"

namespace qylvane {

// The holders' counts add up to a lock's own count as long as it is changed through `Block`,
// `Release` and `ReleaseAll`; a count taken on `normalLock()` directly has no holder here.
struct TouchBlocker::Locks {
  MultiLock normal{"TN"};
  MultiLock anim{"TA"};
  // Each holder's counts of each lock.
  std::map<const void*, int32_t> normalHolds;
  std::map<const void*, int32_t> animHolds;
  // Shared by both locks: after the first surplus release of either, later ones are silent.
  bool surplusLogged = false;
  engine::Ref<TouchBlocker> owner;
};

TouchBlocker::Locks& TouchBlocker::locks() { return engine::Runtime::Current().Get<Locks>(); }
MultiLock& TouchBlocker::normalLock() { return locks().normal; }
MultiLock& TouchBlocker::animLock() { return locks().anim; }

void TouchBlocker::Block(bool withAnim, const void* holder) {
  Locks& l = locks();
  // Recorded before `Lock` runs its callback, so a `Release` made from inside it already finds the
  // count.
  ++(withAnim ? l.animHolds : l.normalHolds)[holder];
  (withAnim ? l.anim : l.normal).Lock();
}

void TouchBlocker::Release(bool withAnim, const void* holder) {
  Locks& l = locks();
  std::map<const void*, int32_t>& holds = withAnim ? l.animHolds : l.normalHolds;
  auto it = holds.find(holder);
  if (it == holds.end() || it->second <= 0) {
    if (!l.surplusLogged)
      engine::Log::Warning(std::string("TouchBlocker.Release without a matching Block (") +
                           (withAnim ? "animated" : "normal") + " lock): ignored");
    l.surplusLogged = true;
    return;
  }
  if (--it->second == 0) holds.erase(it);
  (withAnim ? l.anim : l.normal).Unlock();
}

void TouchBlocker::ReleaseAll(bool withAnim) {
  Locks& l = locks();
  (withAnim ? l.animHolds : l.normalHolds).clear();
  (withAnim ? l.anim : l.normal).UnlockAll();
}
bool TouchBlocker::Blocked() { return normalLock().count() > 0 || animLock().count() > 0; }

void TouchBlocker::Start() {
  Locks& l = locks();
  // An owner that was destroyed reads as empty, so a later blocker can take over.
  if (l.owner && l.owner.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  l.owner = this;

  l.normal.SetOnLock(kit::Bound(*this, &TouchBlocker::SetBlocker, true));
  // The catcher stays on while the animated lock is still held; `OnAnimUnlock` makes the same
  // check the other way round.
  l.normal.SetOnUnlock(kit::Bound(*this, [](TouchBlocker& blocker) { blocker.SetBlocker(animLock().count() > 0); }));
  l.anim.SetOnLock(kit::Bound(*this, &TouchBlocker::OnAnimLock));
  l.anim.SetOnUnlock(kit::Bound(*this, &TouchBlocker::OnAnimUnlock));

  animStabilator_ =
      std::make_unique<Stabilator>([this] { return animShown_ && animLock().count() > 0; }, kDebounceFrames);
  animStabilator_->SetOnTurnOn([this] {
    if (loadingAnimation) loadingAnimation->Show();
    // Circle 1 restarts in this same `Update`, as its countdown is already at 0; circle 2 follows
    // 0.25 seconds later.
    circle1Countdown_ = 0;
    circle2Countdown_ = kCircle2Offset;
  });
  animStabilator_->SetOnTurnOff([this] {
    if (loadingAnimation) loadingAnimation->Hide();
  });

  engine::DontDestroyOnLoad(gameObject());
  // Locks taken before this blocker started still hold: show them, and count the animated one's delay
  // from now.
  SetBlocker(Blocked());
  if (l.anim.Locked()) OnAnimLock();
}

void TouchBlocker::OnAnimLock() {
  SetBlocker(true);
  // A lock given back before the delay ends shows no animation, as `OnAnimUnlock` stops this
  // routine.
  animDelayCoroutine_ = FrameDelay::Start(*this, loadingAnimDelay, [this] {
    animDelayCoroutine_ = {};
    animShown_ = animLock().count() > 0;
  });
}

void TouchBlocker::OnAnimUnlock() {
  animShown_ = false;
  SetBlocker(normalLock().count() > 0);
  if (animDelayCoroutine_.IsValid()) {
    StopRoutine(animDelayCoroutine_);
    animDelayCoroutine_ = {};
  }
}

void TouchBlocker::SetBlocker(bool on) {
  blockerOn_ = on;
  if (blocker) blocker->SetActive(on);
}

void TouchBlocker::Update() {
  // There is no stabilator before `Start`, nor in a duplicate that is being destroyed.
  if (!animStabilator_) return;
  animStabilator_->Tick();
  TickCircle(circle1Countdown_, circle1);
  TickCircle(circle2Countdown_, circle2);
}

void TouchBlocker::TickCircle(double& countdown, const engine::Ref<engine::GameObject>& circle) {
  countdown -= GameClock::Current().DeltaTime();
  if (countdown > 0) return;
  if (animShown_ && circle) {
    circle->SetActive(false);
    circle->SetActive(true);
  }
  // Adding the period instead of setting it keeps the overshoot: from -0.02 the next restart is
  // due in 1.28 seconds, so the rhythm does not drift.
  countdown += kCirclePeriod;
}

}  // namespace qylvane
