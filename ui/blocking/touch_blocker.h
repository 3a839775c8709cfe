// The process-wide input catcher, driven by two counted locks: the normal lock switches the catcher on
// at once; the animated lock does too and, when it is held longer than `loadingAnimDelay`, also shows
// the loading animation (debounced over three frames) with its two pulsing circles. The catcher goes
// away once both locks are free.
//
// The locks belong to the runtime, not to a blocker: they exist from the first `Block` or `Blocked`,
// even one made before any blocker has started, and a blocker that starts later shows what they hold.
// The first blocker to start drives them; a later copy destroys its own object.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "ui/blocking/loading_animation_view.h"
#include "ui/blocking/multi_lock.h"
#include "ui/blocking/stabilator.h"

namespace qylvane {

class TouchBlocker : public engine::Behaviour {
 public:
  // Seconds between two restarts of one circle while the animation is shown.
  static constexpr double kCirclePeriod = 1.3;
  static constexpr double kCircle2Offset = 0.25;
  static constexpr int32_t kDebounceFrames = 3;

  static MultiLock& normalLock();
  static MultiLock& animLock();
  // One count of the animated lock when withAnim, else of the normal lock, held by `holder`: any
  // address that names the caller (null: the holder of every caller that names none).
  static void Block(bool withAnim, const void* holder = nullptr);
  // Gives back one of `holder`'s counts of that lock. A holder with none left gives nothing back (the
  // first such release is logged): a surplus release never frees another holder's count.
  static void Release(bool withAnim, const void* holder = nullptr);
  // Frees the lock completely, every holder's counts with it.
  static void ReleaseAll(bool withAnim);
  static bool Blocked();

  // Scene data. `blocker` swallows input while on; switching a circle off and on restarts its own
  // animation.
  engine::Ref<engine::GameObject> blocker;
  double loadingAnimDelay = 0.5;
  std::shared_ptr<LoadingAnimationView> loadingAnimation;
  engine::Ref<engine::GameObject> circle1;
  engine::Ref<engine::GameObject> circle2;

  // What the player sees, for tests and the drawing.
  bool blocksInput() const { return blockerOn_; }
  bool animShown() const { return animShown_; }
  bool loadingAnimationVisible() const { return animStabilator_ && animStabilator_->IsOn(); }
  double circle1Countdown() const { return circle1Countdown_; }
  double circle2Countdown() const { return circle2Countdown_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  struct Locks;
  static Locks& locks();

  void SetBlocker(bool on);
  void OnAnimLock();
  void OnAnimUnlock();
  void TickCircle(double& countdown, const engine::Ref<engine::GameObject>& circle);

  bool blockerOn_ = false;
  bool animShown_ = false;
  double circle1Countdown_ = 0;
  double circle2Countdown_ = 0;
  engine::RoutineHandle animDelayCoroutine_;
  std::unique_ptr<Stabilator> animStabilator_;
};

}  // namespace qylvane
