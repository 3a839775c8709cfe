// The base of every toast: a notice on its own canvas that stays `DestroyDelay` seconds of the game's
// clock from its first activation and then destroys itself. Its panel slides in from the top edge and
// back out before the end (the tween kit). A shown toast is kept until the next restart, which
// destroys it early. It never takes a touch: its canvas group lets every pointer through.
#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"

namespace qylvane {

class TweenInfo;

class ToastControlBase : public engine::Behaviour {
 public:
  // Seconds of the slide at either end.
  static constexpr float kSlideSeconds = 0.25f;

  // Scene data: the slide into view and out of it (tweens of the panel), played at the start and
  // kSlideSeconds before the end.
  engine::Ref<TweenInfo> slideIn;
  engine::Ref<TweenInfo> slideOut;

  virtual float DestroyDelay() const = 0;
  // Seconds since the toast was first shown (game clock).
  float shownFor() const { return shownFor_; }

 protected:
  void Start() override;

 private:
  engine::Routine ShowThenDestroy();

  float shownFor_ = 0;
};

}  // namespace qylvane
