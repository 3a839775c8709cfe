// The process's queue of toasts: each queued toast is made from its template (inactive) and shown one
// at a time, for its DestroyDelay, with a 0.5-second gap before the next; while `AllowShowToast` is
// false (a level is being played) the queue waits, and toasts earned meanwhile follow in order.
// A restart (the scene manager destroying the objects it keeps until then) switches toasts back on,
// so a level left by a restart does not hold them for good.
//
// The first ToastControl to wake serves the process and survives scene loads; a later one destroys
// its own object. The statics work before any exists: queueing makes one (Install).
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class ToastControlBase;

class ToastControl : public engine::Behaviour {
 public:
  static constexpr float kGapSeconds = 0.5f;

  static ToastControl* instance();
  // The process's ToastControl on an object of its own, with the templates registered, the tween
  // manager made if there is none and the app root told whether toasts may show: the app's start-up
  // call. Returns the existing one when there is one.
  static ToastControl& Install();

  // Queues a general toast.
  static void NormalToast(std::string title, std::string text);
  // Queues an achievement toast named by the locale key "ach.[<id>].name".
  static void GotAchievement(std::string_view achievementId);

  static bool AllowShowToast();
  static void SetAllowShowToast(bool allow);

  // For tests and diagnostics.
  size_t queued() const { return toastQueue_.size(); }
  bool showingToast() const { return showingToast_; }
  // The toast on screen; null between toasts.
  ToastControlBase* current() const { return current_.Get(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct Statics;
  static Statics& statics();
  void Enqueue(ToastControlBase& toast);
  engine::Routine ShowQueue();
  // Keeps a marker with the scene manager's objects kept until a restart; its end is the restart.
  void WatchRestart();

  std::deque<engine::Ref<ToastControlBase>> toastQueue_;
  bool showingToast_ = false;
  engine::Ref<ToastControlBase> current_;
  engine::Ref<engine::GameObject> restartMarker_;
};

}  // namespace qylvane
