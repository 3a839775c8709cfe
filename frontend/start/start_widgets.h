// The start screen's widgets that its controller drives: the status bar (state, status and progress
// texts, the eased fill, the download confirmation the start-up awaits), the particle tunnel (the
// download animation and its hand-over to the final state) and the back key of the start screen.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/render/animation_curve.h"
#include "engine/render/particle_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/events/event_trigger.h"
#include "ui/kit/input_lock.h"
#include "ui/tween/tween_info.h"
#include "ui/tween/tween_one_shoot_control.h"
#include "ui/tween/tween_state_control.h"

namespace qylvane {

class GameStartNowBarControl : public engine::Behaviour {
 public:
  // A one-shot completion: continuations registered before it completes run when it does (once),
  // those registered after run at once.
  class GeneralAwaiter {
   public:
    bool completed() const { return completed_; }
    void Complete();
    void OnCompleted(std::function<void()> continuation);

   private:
    bool completed_ = false;
    std::vector<std::function<void()>> onCompleted_;
  };

  // Scene data.
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Text> progressText;
  engine::Ref<engine::Image> fillBar;
  engine::Ref<TweenStateControl> tweenStateControl;
  engine::Ref<engine::GameObject> gameStartButton;
  // The prompt's buttons (shown in state 1).
  engine::Ref<engine::GameObject> confirmControls;

  int state() const { return state_; }
  float nowProgress() const { return nowProgress_; }
  float targetProgress() const { return targetProgress_; }
  GeneralAwaiter& awaiter() { return awaiter_; }

  void Show() { SetState(0); }
  void SetState(int s);
  void SetStatus(const std::string& text);
  void SetProgress(float p);
  void ToFinalState();
  // Shows the hint and the confirm controls; `done` runs once the download may start (367 ms after the
  // confirmation, with the bar downloading).
  void WaitForConfirmDownload(std::function<void()> done);
  // The prompt's buttons: false quits the application, true lets the download start.
  void Confirm(bool isConfirm);
  void SetStatusTextPosition(float p);

 protected:
  void Update() override;

 private:
  engine::Routine ConfirmThenStart(std::function<void()> done);

  int state_ = -1;
  float nowProgress_ = 0;
  float targetProgress_ = 0;
  GeneralAwaiter awaiter_;
};

class GameStartParticleControl : public engine::Behaviour {
 public:
  static constexpr float kStartSize = 1.5f;
  static constexpr float kMaxSize = 4.5f;

  // Scene data.
  engine::Ref<engine::ParticleSystem> particles;
  engine::Ref<TweenOneShootControl> moveForwardAnim;
  engine::Ref<TweenInfo> exitAnim;
  engine::AnimationCurve animCurve;

  bool downloadOver() const { return downloadOver_; }
  float particleSize() const { return particleSize_; }
  bool overSize() const { return toOverSize_; }
  bool animating() const { return animating_; }

  void PlayMoveForwardAnim();
  void PlayDownloadAnim();
  void DownloadOver();
  void ToOverSize();
  void PlayExitAnim();
  void SetParticleAlpha(float a);
  void SetPPS(float r);
  void SetNoise(float s);
  void MoveParticles(float speed);

 private:
  engine::Routine DownloadAnim();
  engine::Routine OverSizeGrowth();
  engine::Routine DestroyLater();
  void Grow(float rate);

  bool downloadOver_ = true;
  float particleSize_ = kStartSize;
  bool toOverSize_ = false;
  bool animating_ = false;
};

class GameStartBackControl : public engine::Behaviour {
 public:
  // Scene data: closes the account settings panel; its object is active while the panel is open.
  engine::Ref<EventTrigger> closeAccountSettings;

 protected:
  void Update() override;
};

}  // namespace qylvane
